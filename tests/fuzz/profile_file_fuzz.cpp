// A profile file of any content, read and written. The input is a section, a key and a value, one
// line each, then the file. A value of letters and digits written under such names must read back.
#include "platform/profile_file.h"
#include "tests/support/common/temp_dir.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

std::string_view takeLine(std::string_view& rest)
{
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return line;
}

bool isPlainName(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const testing_support::TempDir temp;
    static const std::string path = temp.file("tarnel.ini");
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view section = takeLine(rest);
    const std::string_view key = takeLine(rest);
    const std::string_view value = takeLine(rest);
    testing_support::writeFile(path, std::string(rest));

    platform::ProfileFile file(path);
    file.sectionExists(section);
    file.valueExists(section, key);
    file.readString(section, key, "");
    file.readInteger(section, key, 0);
    file.readBool(section, key, false);
    file.writeString(section, key, value);
    if (isPlainName(section) && isPlainName(key) && isPlainName(value)
        && file.readString(section, key, "") != value)
        __builtin_trap();
    return 0;
}
