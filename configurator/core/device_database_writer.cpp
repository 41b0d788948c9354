#include "configurator/core/device_database_writer.h"

#include "configurator/core/device_database_format.h"
#include "platform/file_access.h"

#include <filesystem>

namespace tarnel {

namespace {
    // The file is replaced whole through a new file beside it, so its folder must take new
    // files; a folder without write permission refuses, for root as for anybody else.
    bool replaceWhole(const std::string& path, const std::string& bytes)
    {
        if (path.empty())
            return false;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
        if (error || platform::isReadOnly(target.parent_path().string()))
            return false;
        return platform::replaceFile(path, bytes);
    }
}

std::string SaveResultText(SaveResult result, std::string_view caption)
{
    switch (result) {
    case SaveResult::Saved:
        return "Файл " + std::string(caption) + " успешно сохранён";
    case SaveResult::NoCurrentFile:
        return "Файл srv не сохранён";
    case SaveResult::DatabaseNotSaved:
        return "Ошибка сохранения файла";
    case SaveResult::CompanionNotSaved:
        return "Ошибка сохранения файла srv";
    }
    return {};
}

SaveResult SaveDeviceDatabase(
    const SERIALList& list, const std::string& databasePath, std::string_view caption)
{
    if (caption.empty())
        return SaveResult::NoCurrentFile;
    if (!replaceWhole(databasePath, FormatDeviceDatabase(list)))
        return SaveResult::DatabaseNotSaved;
    if (!replaceWhole(ServerPasswordListPath(databasePath), FormatServerPasswordList(list)))
        return SaveResult::CompanionNotSaved;
    return SaveResult::Saved;
}

} // namespace tarnel
