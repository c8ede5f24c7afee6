#include "PageRequest.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The position of the option letter after the next "-" or "/" at or after
// `from`; null when there is none.
const char* NextOption(const char* from)
{
    const char* mark = strpbrk(from, "-/");
    return mark ? mark + 1 : nullptr;
}

// The text from `letter` skipping the letter and one separator character;
// never past the end of the line.
const char* AfterOptionLetter(const char* letter)
{
    if (!letter[0])
        return letter;
    return letter[1] ? letter + 2 : letter + 1;
}

// Copies [begin, end) into the request's name with blanks and "/" cut off
// its end; a name that does not fit leaves the request's name empty and
// marks it.
void SetPageName(PageRequest* request, const char* begin, const char* end)
{
    while (end > begin && (end[-1] == ' ' || end[-1] == '/'))
        --end;
    const size_t length = static_cast<size_t>(end - begin);
    if (length >= kPageNameSize) {
        request->pageName[0] = 0;
        request->nameTooLong = true;
        return;
    }
    memcpy(request->pageName, begin, length);
    request->pageName[length] = 0;
    request->nameTooLong = false;
}

const char* TextEnd(const char* text, char stop)
{
    const char* p = strchr(text, stop);
    return p ? p : text + strlen(text);
}

} // namespace

OptionWalk WalkPageOptions(const char* line, bool isAdmin, PageRequest* request)
{
    bool nameSet = false;
    const char* from = line;
    for (const char* letter = NextOption(from); letter && *letter; letter = NextOption(from)) {
        from = letter;
        const char option = static_cast<char>(toupper(static_cast<unsigned char>(*letter)));
        if (option == 'A') {
            request->argument = AfterOptionLetter(letter);
            break;
        }
        if (option == 'P') {
            if (!isAdmin)
                return OptionWalk::SettingsRefused;
            request->settings = true;
            const char* text = AfterOptionLetter(letter);
            SetPageName(request, text, TextEnd(text, '/'));
            nameSet = true;
            // The walk goes on inside the module's name, so an option
            // written there with "-" still counts.
            from = text;
        } else if (option == 'W') {
            // The home page's name is a single blank, which trimming would lose.
            request->pageName[0] = ' ';
            request->pageName[1] = 0;
            request->nameTooLong = false;
            nameSet = true;
        }
    }
    if (!nameSet)
        SetPageName(request, line, TextEnd(line, '/'));
    return OptionWalk::Done;
}

bool OptionsAllowSplash(const char* line, bool isAdmin)
{
    if (!line)
        return true;
    for (const char* letter = NextOption(line); letter && *letter; letter = NextOption(letter)) {
        const char option = static_cast<char>(toupper(static_cast<unsigned char>(*letter)));
        if (option == 'A' || (option == 'P' && isAdmin))
            return false;
    }
    return true;
}

bool ModuleValueAllowsUsers(const char* value)
{
    const char* field = value;
    for (int comma = 0; comma < 4; ++comma) {
        field = strchr(field, ',');
        if (!field)
            return false;
        ++field;
    }
    if (!isdigit(static_cast<unsigned char>(*field)))
        return false;
    return (strtoul(field, nullptr, 10) & 1u) != 0;
}
