// Path helpers over the suite's path class.
#include "model/pvs_path_utils.h"

#include "model/pvs_text_utils.h"
#include "sys/Path.h"
#include "sys/gfile.h"

namespace {

// Signed, so that -1 for "no separator" stays apart from index 0, a separator that opens the text;
// the callers treat the two differently.
long lastSeparator(const std::string& s) {
    size_t p = s.find_last_of("/\\");
    return p == std::string::npos ? -1 : long(p);
}

// Only a relative path is joined to base; an absolute one comes back as given, not normalised.
Path resolvedIfRelative(const StringC& path, const StringC& base) {
    Path p(path.str());
    return p.is_relative() ? Path::resolve_path(p, Path(base.str())) : p;
}

} // namespace

StringC pvs_base_name(const StringC& path) {
    long p = lastSeparator(path.str());
    return p < 0 ? path : path.Mid(size_t(p) + 1);
}

StringC pvs_dir_name(const StringC& path) {
    long p = lastSeparator(path.str());
    // With the only separator at index 0, as in "/plot", cutting there would leave nothing, so the
    // whole text is kept; "a/b/c.txt" cuts at 3 and gives "a/b".
    return p > 0 ? path.Left(size_t(p)) : path;
}

StringC pvs_path_file_name(const StringC& path) { return Path(path.str()).filename().native(); }
StringC pvs_path_stem(const StringC& path) { return Path(path.str()).stem().native(); }
StringC pvs_path_extension(const StringC& path) { return Path(path.str()).extension().native(); }
bool pvs_path_is_relative(const StringC& path) { return Path(path.str()).is_relative(); }

bool pvs_paths_equivalent(const StringC& a, const StringC& b) {
    return Path::equivalent(Path(a.str()), Path(b.str()));
}

StringC pvs_normalize_path(const StringC& path) { return Path(path.str()).normalize().native(); }

StringC pvs_resolve_path(const StringC& path, const StringC& base) {
    return Path::resolve_path(Path(path.str()), Path(base.str())).normalize().generic();
}

StringC pvs_parent_path_resolved(const StringC& path, const StringC& base) {
    return resolvedIfRelative(path, base).parent_path().normalize().generic();
}

StringC pvs_dir_with_slash(const StringC& path, const StringC& base) {
    StringC dir = resolvedIfRelative(path, base).normalize().generic();
    // The test keeps a folder that already ends in "/" from getting a second one. The answer is
    // never empty, which pvs_split_path has to allow for.
    return dir.EndsWith("/") ? dir : dir + "/";
}

// The name is taken from the path as written, so base affects only the folder. fileName is
// assigned before path and base are read again, so it must not be the same object as either.
void pvs_split_path(const StringC& path, const StringC& base, StringC& fileName, StringC& directory) {
    fileName = pvs_trim_blanks(Path(path.str()).filename().native());
    StringC parent = pvs_parent_path_resolved(path, base);
    // Caught here because pvs_dir_with_slash would turn an empty parent into a text with at least
    // a "/".
    if (parent.IsEmpty()) {
        directory = StringC();
        return;
    }
    directory = convertFileName(pvs_trim_blanks(pvs_dir_with_slash(parent, base)).str());
}
