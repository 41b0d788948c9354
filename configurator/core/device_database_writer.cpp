#include "configurator/core/device_database_writer.h"

#include "configurator/core/device_database_format.h"
#include "configurator/core/file_replacement.h"

namespace tarnel {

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
    if (!ReplaceFileContents(databasePath, FormatDeviceDatabase(list)))
        return SaveResult::DatabaseNotSaved;
    if (!ReplaceFileContents(ServerPasswordListPath(databasePath), FormatServerPasswordList(list)))
        return SaveResult::CompanionNotSaved;
    return SaveResult::Saved;
}

} // namespace tarnel
