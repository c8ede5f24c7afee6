// Layout documents: INI-like texts of sections and "key = value" lines,
// parsed into an ordered list of sections with a case-insensitive name index.
// No windows.h, so the parser also builds natively for the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VdkText.h"

// One section: its name as written (case kept) and its values, keyed by
// lower-cased key text and looked up without regard to case.
class CVdkSection {
public:
    // Ordered by key without regard to case, one entry per key: a sorted
    // array rather than a tree, so a parsed layout costs one allocation per
    // section instead of one per value, and half the memory.
    typedef std::vector<std::pair<std::string, std::string>> ValueMap;

    explicit CVdkSection(std::string name = std::string()) : name_(std::move(name)) {}

    const std::string& GetName() const { return name_; }
    const ValueMap& GetValues() const { return values_; }

    // Stores or replaces a value; the caller lower-cases the key.
    void SetValue(const std::string& key, const std::string& value);
    // The stored value, or null when the key is missing. Valid until the
    // section changes.
    const std::string* Find(const std::string& key) const;
    // A copy of the value; empty when missing.
    std::string Get(const std::string& key) const;
    // False, and `out` untouched, when the key is missing.
    bool GetValue(const std::string& key, std::string& out) const;

private:
    // The parser gathers a section's values and stores them sorted, in one
    // array of their exact number.
    friend class CVdkDocument;

    std::string name_;
    ValueMap values_;
};

// One parsed layout text. The section list owns the sections in text order
// (a repeated name makes a further entry); the index points at the last
// section of each name.
class CVdkDocument {
public:
    CVdkDocument() = default;
    CVdkDocument(const CVdkDocument&) = delete;
    CVdkDocument& operator=(const CVdkDocument&) = delete;

    // Empties the document, then parses `length` bytes of `text` (no NUL
    // needed). Nothing in a text is an error: lines that fit no rule are
    // skipped.
    void Parse(const char* text, size_t length);
    void Clear();

    // The last section of that name (case-insensitive), or null. Valid while
    // the document lives and is not parsed again.
    CVdkSection* FindSection(const std::string& name);
    const CVdkSection* FindSection(const std::string& name) const;

    size_t GetSectionCount() const { return sections_.size(); }
    CVdkSection& GetSection(size_t i) { return sections_[i]; }
    const CVdkSection& GetSection(size_t i) const { return sections_[i]; }

private:
    class PendingValues;
    // One line of the text (without its line feed) and the first '#', '['
    // and '=' on it, or null.
    struct LineMarks {
        const char* begin;
        const char* end;
        const char* hash;
        const char* open;
        const char* equals;
    };
    CVdkSection* AddSection(std::string name);
    void ParseLine(const LineMarks& line, CVdkSection*& current, PendingValues& pending);

    // A deque: sections stay where they are as more are added (the index
    // points at them), without an allocation for each.
    std::deque<CVdkSection> sections_;
    // The index: the lower-cased name of each section (VdkLowerCase:
    // multi-byte aware on Windows), and an open-addressing table of section
    // numbers + 1 (0: free) with the hash of each name, at most half full. A
    // lookup is one hash instead of a walk of case-folding comparisons, a
    // probe compares names only where the hashes match, and the index costs
    // no allocation per section.
    struct IndexSlot {
        uint32_t number; // section number + 1; 0: free
        uint32_t hash;
    };
    void BuildIndex();
    // A deque for the same reason as the sections: no copying as it grows.
    std::deque<std::string> keys_;
    std::vector<IndexSlot> slots_;
};
