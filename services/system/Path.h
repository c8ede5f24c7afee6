// A path split into components: parsed from a text with one separator
// character, extended, and rebuilt into text on demand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "StdString.h"

class CPath {
public:
    CPath() = default;
    // Parses `text` (null: empty path) with `separator`.
    CPath(const char* text, char separator);
    CPath(const std::string& text, char separator);
    virtual ~CPath() = default;

    // Parses `text` into this path, replacing its components and flags.
    void Parse(const char* text);
    // Adds the components of `text` (its leading separators and flags are
    // ignored) at the end.
    void Append(const char* text);
    void AppendPath(const CPath& other);
    // Removes every component; the flags stay.
    void Clear();

    int GetComponentCount() const { return static_cast<int>(components_.size()); }
    // Component `index` into `out`; answers its length + 1, or -1 (out
    // empty) when `index` is out of range.
    int GetComponent(int index, std::string& out) const;
    // Component `index` into `buffer` when it fits with its NUL; answers the
    // size needed (length + 1), or -1 when `index` is out of range.
    int CopyComponent(int index, char* buffer, size_t bufferSize) const;
    // The rebuilt text; valid until the path changes.
    const StdString& GetFullPath();
    // The rebuilt text into `out`, plus one separator when `trailing`;
    // answers its length + 1 (+1 more with `trailing`), or -1 (out empty)
    // when the path rebuilds to nothing.
    int GetPath(std::string& out, bool trailing);

    bool IsRooted() const { return rooted_; }
    bool IsUnc() const { return unc_; }
    char Separator() const { return separator_; }

private:
    void Rebuild();
    void AddComponents(const char* text);

    std::vector<std::string> components_;
    char separator_ = '\\';
    StdString text_; // cache; empty means "rebuild"
    bool rooted_ = false;
    bool unc_ = false;
};
