/*
 * Builds the device list from the database folder. Each folder's entries are sorted by name
 * without regard to case. Subfolders are walked depth first, to a fixed depth. Every file whose
 * name ends in "nvx" is read line by line through MatchDatabaseLine. DeviceListBuilder keeps the
 * first password seen for each number, so the walk order decides duplicates; take() sorts the
 * result and empties the builder for reuse.
 */
#include "collector/core/database_scan.h"

#include "collector/core/database_line.h"
#include "collector/core/text_line_reader.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace brisco {

namespace {
    // The call for the database folder itself and those for five levels below it.
    constexpr int MaxScanDepth = 6;
    constexpr std::size_t MaxLineLength = 50;

    bool endsInNvx(const std::string& name)
    {
        // Only the last three characters count, lower-cased first, so "A.NVX" and "a.nvx" both
        // qualify.
        if (name.size() < 3)
            return false;
        std::string tail = name.substr(name.size() - 3);
        std::transform(tail.begin(), tail.end(), tail.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return tail == "nvx";
    }

    bool isFolder(const std::string& path)
    {
        struct stat st { };
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    // A folder's entries in the order NTFS lists them, by name with letters compared without
    // regard to case, so that which line is read first for a number does not depend on the file
    // system's own order.
    std::vector<std::string> listInNameOrder(const std::string& folder)
    {
        std::vector<std::string> names;
        DIR* dir = ::opendir(folder.c_str());
        // A folder that cannot be opened yields no entries, so nothing under it is read.
        if (!dir)
            return names;
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
        const auto upper = [](unsigned char c) { return std::toupper(c); };
        // Each byte is upper-cased before comparing, so "a.nvx" sorts before "B.nvx", although raw
        // byte order would put 'B' first.
        std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                [&](unsigned char x, unsigned char y) { return upper(x) < upper(y); });
        });
        return names;
    }

    void scan(const std::string& dbfFolder, const std::string& relativePath,
        DeviceListBuilder& list, int depth)
    {
        // dbfFolder is depth 0, so depths 0 to 5 are listed and a call at depth 6 returns at once.
        if (depth >= MaxScanDepth)
            return;
        const std::string folder = dbfFolder + relativePath;
        for (const std::string& name : listInNameOrder(folder)) {
            // Every listing holds "." and ".."; the leading-dot test keeps these, and any other
            // dot-named folder, from being descended into.
            if (name[0] != '.' && isFolder(folder + name))
                scan(dbfFolder, relativePath + name + "/", list, depth + 1);
            else if (endsInNvx(name))
                ReadDeviceDatabase(dbfFolder, relativePath, name, list);
        }
    }
}

void DeviceListBuilder::add(std::uint32_t number, std::string password)
{
    // insert reports false for a number already seen, so a later line for it, in this file or any
    // other, is dropped.
    if (numbers_.insert(number).second)
        list_->push_back(std::make_unique<TGSMEntry>(number, std::move(password)));
}

std::unique_ptr<DeviceList> DeviceListBuilder::take()
{
    std::sort(list_->begin(), list_->end(),
        [](const auto& a, const auto& b) { return a->number < b->number; });
    numbers_.clear();
    // The builder is left with a fresh empty list and a cleared number set, ready for another
    // scan.
    return std::exchange(list_, std::make_unique<DeviceList>());
}

void ScanDatabaseFolder(
    const std::string& dbfFolder, const std::string& relativePath, DeviceListBuilder& list)
{
    scan(dbfFolder, relativePath, list, 0);
}

void ReadDeviceDatabase(const std::string& dbfFolder, const std::string& relativePath,
    const std::string& name, DeviceListBuilder& list)
{
    const platform::FileHandle file = platform::openForReading(dbfFolder + relativePath + name);
    if (!file)
        return;
    TextLineReader reader(file);
    std::string line;
    for (;;) {
        const bool ended = reader.ReadTextLine(line, MaxLineLength);
        // An ended read that still produced text is matched like any other line; the loop stops at
        // the first ended read that gave none.
        if (ended && line.empty())
            break;
        // Building the view from c_str() cuts the line at its first NUL byte, if it has one.
        const auto match = MatchDatabaseLine(std::string_view(line.c_str()));
        // Number 00000 is never added to the list.
        if (match && match->number != 0)
            list.add(match->number, match->password);
    }
}

} // namespace brisco
