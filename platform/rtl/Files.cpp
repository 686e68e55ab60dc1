// File names and operations on POSIX calls; names are UTF-16 outside and UTF-8 on the disk.
#include "platform/rtl/Files.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rtl {

namespace {

// Works on file names as text and carries out file operations through POSIX calls. A name has its
// backslashes turned into slashes and is converted to UTF-8 before it reaches the system.
// Operations on existing files first pass the name through a lookup that takes the exact name if
// it is there and otherwise matches the missing components without regard to case, folder by
// folder. Names for new files go through a variant that matches the folder but keeps the last
// component as written. Most failures come back as false or as an unchanged name, and the cause
// can be worded from its errno value.
bool IsDelimiter(char16_t ch) {
    return ch == u'/' || ch == u'\\';
}

std::string Native(const UnicodeString &fileName) {
    return Utf16ToUtf8(ToPlatformPath(fileName));
}

// Follows symbolic links, so a link whose target is missing gives std::nullopt, as does any other
// failure of stat.
std::optional<struct stat> StatPath(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

// Looks at the entry itself, so a symbolic link counts as existing even when its target is
// missing.
bool ExistsNoFollow(const std::string &path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Lengths are passed explicitly, so neither string needs a terminator. A failure inside ICU counts
// as a different name.
bool SameNameIgnoringCase(const UnicodeString &a, const UnicodeString &b) {
    UErrorCode error = U_ZERO_ERROR;
    const int32_t order =
        u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &error);
    return U_SUCCESS(error) && order == 0;
}

// The entry of folder whose name equals component without regard to case; the smallest in byte
// order when several do.
std::optional<std::string> FindIgnoringCase(const std::string &folder,
                                            const std::string &component) {
    // An empty folder stands for the start of a relative path, which is the current folder.
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    const UnicodeString wanted = Utf8ToUtf16(component);
    std::optional<std::string> best;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // readdir promises no order, so the smallest match is tracked over the whole folder. With
        // "Readme" and "README" present, "readme" finds "README", because 'E' sorts before 'e'.
        // The cheap byte comparison comes first and saves converting names that could not win.
        if ((!best || name < *best) && SameNameIgnoringCase(Utf8ToUtf16(name), wanted)) {
            best = name;
        }
    }
    ::closedir(dir);
    return best;
}

std::vector<std::string> SplitComponents(const std::string &path) {
    std::vector<std::string> components;
    size_t start = 0;
    // start may equal the size after a trailing slash; that last round adds nothing and ends the
    // loop. "/a//b/" gives "a" and "b", since empty components are dropped.
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > start) {
            components.push_back(path.substr(start, stop - start));
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return components;
}

// Walks the components of a missing path and replaces each missing one by its case-insensitive
// match; std::nullopt when some component has none.
std::optional<std::string> ResolveComponents(const std::string &path) {
    std::string built = (!path.empty() && path[0] == '/') ? "/" : "";
    const std::vector<std::string> components = SplitComponents(path);
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string &component = components[i];
        std::string candidate = built + component;
        // An exact entry wins over a case-insensitive one at each level. "." and ".." are kept as
        // written, because the folder search skips them.
        if (!ExistsNoFollow(candidate) && component != "." && component != "..") {
            const std::optional<std::string> match = FindIgnoringCase(built, component);
            if (!match) {
                return std::nullopt;
            }
            candidate = built + *match;
        }
        built = candidate;
        // built must end in a slash before the next component is appended or its folder searched.
        // The last component gets one only if the path had it, which keeps "docs/" usable as a
        // prefix.
        if (i + 1 < components.size() || (!path.empty() && path.back() == '/')) {
            built += '/';
        }
    }
    return built;
}

std::string CurrentFolder() {
    std::vector<char> buffer(PATH_MAX);
    // ERANGE means the buffer is too small, so it is doubled and the call repeated; any other
    // error falls back to the root.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string ErrnoText(int errorCode) {
    char buffer[256];
    // This is the GNU form of strerror_r, which returns a pointer that need not point into buffer.
    // The text is copied into the result before buffer goes away.
    return ::strerror_r(errorCode, buffer, sizeof buffer);
}

} // namespace

UnicodeString GetExecutableFolder() {
    std::vector<char> buffer(PATH_MAX);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return IncludeTrailingPathDelimiter(Utf8ToUtf16(CurrentFolder()));
    }
    // readlink writes no terminator, so the string is built from the returned length.
    const std::string exe(buffer.data(), static_cast<size_t>(length));
    return ExtractFilePath(Utf8ToUtf16(exe));
}

UnicodeString GetTempFolder() {
    const char *tmp = std::getenv("TMPDIR");
    const std::string folder = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    return IncludeTrailingPathDelimiter(Utf8ToUtf16(folder));
}

UnicodeString ToPlatformPath(const UnicodeString &fileName) {
    UnicodeString result = fileName;
    for (char16_t &ch : result) {
        if (ch == u'\\') {
            ch = u'/';
        }
    }
    return result;
}

UnicodeString ExpandFileName(const UnicodeString &fileName) {
    std::string path = Native(fileName);
    if (path.empty() || path[0] != '/') {
        path = CurrentFolder() + "/" + path;
    }
    std::vector<std::string> kept;
    for (const std::string &component : SplitComponents(path)) {
        if (component == "..") {
            // ".." at the root stays there: "/../a" becomes "/a". From "/home/u", "..\x\.\y.txt"
            // becomes "/home/x/y.txt".
            if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (component != ".") {
            kept.push_back(component);
        }
    }
    std::string result;
    for (const std::string &component : kept) {
        result += "/" + component;
    }
    // Restores a trailing slash that splitting removed, and gives "/" when no component is left.
    if (result.empty() || path.back() == '/') {
        result += "/";
    }
    return Utf8ToUtf16(result);
}

UnicodeString ExtractFilePath(const UnicodeString &fileName) {
    // i is one past the character examined, so the unsigned counter can stop at 0 and also serves
    // as the length to keep.
    for (size_t i = fileName.size(); i > 0; --i) {
        if (IsDelimiter(fileName[i - 1])) {
            return fileName.substr(0, i);
        }
    }
    return {};
}

UnicodeString ExtractFileName(const UnicodeString &fileName) {
    return fileName.substr(ExtractFilePath(fileName).size());
}

UnicodeString ExtractFileExt(const UnicodeString &fileName) {
    const UnicodeString name = ExtractFileName(fileName);
    // Searching the name part alone keeps a dot in a folder from counting: "a.b/c" has no
    // extension. A name such as ".profile" is all extension.
    const size_t dot = name.rfind(u'.');
    return dot == UnicodeString::npos ? UnicodeString() : name.substr(dot);
}

UnicodeString ChangeFileExt(const UnicodeString &fileName, const UnicodeString &extension) {
    const UnicodeString ext = ExtractFileExt(fileName);
    return fileName.substr(0, fileName.size() - ext.size()) + extension;
}

UnicodeString IncludeTrailingPathDelimiter(const UnicodeString &path) {
    if (!path.empty() && IsDelimiter(path.back())) {
        return path;
    }
    return path + PathDelim;
}

UnicodeString ExcludeTrailingPathDelimiter(const UnicodeString &path) {
    if (!path.empty() && IsDelimiter(path.back())) {
        // Removes a single separator, so "/" becomes an empty string.
        return path.substr(0, path.size() - 1);
    }
    return path;
}

UnicodeString ResolveExistingFileName(const UnicodeString &fileName) {
    const std::string path = Native(fileName);
    // The exact name is tried before any folder is read, so the slower search runs just for names
    // that are missing as written.
    if (path.empty() || ExistsNoFollow(path)) {
        return ToPlatformPath(fileName);
    }
    const std::optional<std::string> resolved = ResolveComponents(path);
    return resolved ? Utf8ToUtf16(*resolved) : ToPlatformPath(fileName);
}

UnicodeString ResolveFileNameForWriting(const UnicodeString &fileName) {
    const UnicodeString existing = ResolveExistingFileName(fileName);
    if (ExistsNoFollow(Native(existing))) {
        return existing;
    }
    const UnicodeString name = ToPlatformPath(fileName);
    const UnicodeString folder = ExtractFilePath(name);
    if (folder.empty()) {
        return name;
    }
    // With an existing folder "docs", "DOCS\New.txt" becomes "docs/New.txt": the folder takes its
    // real case and the new file keeps the case asked for. The folder still ends in its separator
    // here, so the two parts join directly.
    return ResolveExistingFileName(folder) + ExtractFileName(name);
}

bool FileExists(const UnicodeString &fileName) {
    const auto info = StatPath(Native(ResolveExistingFileName(fileName)));
    // Devices and FIFOs pass this test too, since it excludes nothing but folders.
    return info && !S_ISDIR(info->st_mode);
}

bool DirectoryExists(const UnicodeString &directory) {
    const auto info = StatPath(Native(ResolveExistingFileName(directory)));
    return info && S_ISDIR(info->st_mode);
}

namespace {

// The target of a rename; a target that names the source itself in another case keeps the
// case asked for, so renaming "a.txt" to "A.txt" changes the name's case.
std::string RenameTarget(const std::string &from, const UnicodeString &newName) {
    const std::string to = Native(ResolveFileNameForWriting(newName));
    return to == from ? Native(newName) : to;
}

} // namespace

bool RenameFile(const UnicodeString &oldName, const UnicodeString &newName) {
    const std::string from = Native(ResolveExistingFileName(oldName));
    return std::rename(from.c_str(), RenameTarget(from, newName).c_str()) == 0;
}

bool MoveFileNoReplace(const UnicodeString &oldName, const UnicodeString &newName) {
    const std::string from = Native(ResolveExistingFileName(oldName));
    const std::string to = RenameTarget(from, newName);
    // The kernel tests for the target and renames in one step, so a file that appears in between
    // cannot be overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two errors mean that the flag or the call is not supported; others, such as EEXIST,
    // are final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without the no-replace rename: a hard link refuses an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    // The old name goes last, so the content has at least one name throughout. If this step fails,
    // both names remain and the result is false.
    return ::unlink(from.c_str()) == 0;
}

bool DeleteFile(const UnicodeString &fileName) {
    // The lookup does not follow a link in the last component and neither does unlink, so deleting
    // a symbolic link leaves its target alone.
    return ::unlink(Native(ResolveExistingFileName(fileName)).c_str()) == 0;
}

bool CreateDir(const UnicodeString &directory) {
    // The process's umask takes bits away from 0777.
    return ::mkdir(Native(ExcludeTrailingPathDelimiter(directory)).c_str(), 0777) == 0;
}

bool ForceDirectories(const UnicodeString &directory) {
    const UnicodeString dir = ExcludeTrailingPathDelimiter(ToPlatformPath(directory));
    if (dir.empty() || DirectoryExists(dir)) {
        return !dir.empty();
    }
    const UnicodeString parent = ExtractFilePath(dir);
    // The parent comes with its separator, which the next call strips. For "a/b/c" the calls go to
    // "a/b/", then "a/", which has no parent, and the folders are created on the way back.
    if (!parent.empty() && parent != u"/" && !ForceDirectories(parent)) {
        return false;
    }
    // Another process may create the folder after the first test; CreateDir then fails, yet the
    // folder is there and the result is true.
    return CreateDir(dir) || DirectoryExists(dir);
}

UnicodeString FileErrorMessage(int errorCode, const UnicodeString &fileName) {
    switch (errorCode) {
    case ENOENT: {
        const UnicodeString folder = ExtractFilePath(ToPlatformPath(fileName));
        // ENOENT does not tell whether the file or its folder is missing, so the folder is looked
        // up to choose the text.
        if (folder.empty() || DirectoryExists(folder)) {
            return U("Не удается найти указанный файл");
        }
        return U("Папка не найдена");
    }
    case ENOTDIR:
        return U("Часть пути не является папкой");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return U("Отказано в доступе");
    case EEXIST:
        return U("Файл существует");
    case ENAMETOOLONG:
        return U("Имя файла или его расширение имеет слишком большую длину");
    case ENOSPC:
    case EDQUOT:
        return U("Недостаточно места на диске");
    case ENODEV:
    case ENXIO:
        return U("Это не файл, а устройство или канал");
    default:
        return Utf8ToUtf16(ErrnoText(errorCode));
    }
}

} // namespace rtl
