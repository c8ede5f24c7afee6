// Layout documents: INI-like texts of sections and "key = value" lines,
// parsed into an ordered list of sections with a case-insensitive name index.
// No windows.h, so the parser also builds natively for the sanitizers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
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

    explicit CVdkSection(const std::string& name = std::string()) : name_(name) {}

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
    friend class CVdkDocument;
    // The parser appends values in text order and sorts once at the end of
    // the section; a later value of a key replaces an earlier one.
    void AppendParsed(std::string&& key, std::string&& value);
    void FinishParsed();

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
    CVdkSection& GetSection(size_t i) { return *sections_[i]; }
    const CVdkSection& GetSection(size_t i) const { return *sections_[i]; }

private:
    CVdkSection* AddSection(std::string name);
    void ParseLine(const char* begin, const char* end, CVdkSection*& current);

    std::vector<std::unique_ptr<CVdkSection>> sections_;
    // Keyed by the lower-cased name (VdkLowerCase: multi-byte aware on
    // Windows), so a lookup is one hash instead of a walk of case-folding
    // comparisons; only equality of names matters here, never their order.
    std::unordered_map<std::string, CVdkSection*> index_;
};
