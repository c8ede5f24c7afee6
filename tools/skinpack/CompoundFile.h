// Writing compound files (structured storage, version 3 with 512-byte
// sectors) without the system's storage library, so the build can make the
// skin packages on the build machine. The result opens with StgOpenStorage:
// storages and streams in a directory whose sibling trees are ordered the
// way readers search them, small streams in the mini stream.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace skinpack {

// A tree of storages and streams held in memory until written.
class CompoundTree {
public:
    CompoundTree();

    // Adds a stream at `path` ("/" between storage names; storages on the
    // way are made). False, with `error` set, for an empty or over-long
    // name, a name with a character a compound file cannot hold, a path
    // that is already used, or a path through an existing stream.
    bool AddStream(const std::string& path, std::vector<uint8_t> data, std::string* error);

    // Serialises the tree. False, with `error` set, when the file would
    // need more allocation sectors than the header's table holds (packages
    // above about 6 MB).
    bool Write(std::vector<uint8_t>& out, std::string* error) const;

    struct Node {
        std::string name;
        bool storage = false;
        std::vector<uint8_t> data;
        std::map<std::string, std::unique_ptr<Node>> children; // by upper-case name
    };

private:
    Node root_;
};

// Ordering of sibling names in a compound-file directory: shorter names
// first, then by the upper-cased UTF-16 units. Negative, zero or positive.
int CompareEntryNames(const std::u16string& a, const std::u16string& b);

// The name as UTF-16 (the skin's names are ASCII; other bytes are taken as
// Latin-1).
std::u16string WidenName(const std::string& name);

// Writes `bytes` to `file` (replacing it). False on an I/O error.
bool WriteFile(const std::string& file, const std::vector<uint8_t>& bytes);

// Packs every file under `folder` (sub-folders become storages), in name
// order. False, with `error` set, on a read error or a bad name.
bool AddFolder(CompoundTree& tree, const std::string& folder, std::string* error);

} // namespace skinpack
