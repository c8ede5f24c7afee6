// Writes the seed inputs of the compound-file fuzz target into the folder
// given as its argument: small well-formed files and one damaged file for
// each case of the check's damage table, so the fuzzer starts from every
// path of the check instead of from the signature test. scripts/native-checks
// runs it before the fuzz run.
#include <cstdio>
#include <string>

#include "CompoundDamageTable.h"
#include "CompoundFileFixture.h"

namespace {

bool WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes)
{
    std::string file = folder + "/";
    for (char c : name)
        file += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '-';
    file += ".cfb";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    for (size_t big : {4096u, 5000u}) {
        const std::string file = compound::BuildCompoundFile(big);
        ok = WriteSeed(folder, "well-formed-" + std::to_string(big), file) && ok;
        ok = WriteSeed(folder, "cut-short-" + std::to_string(big), file.substr(0, file.size() - 100)) && ok;
    }
    for (const compound::DamageCase& c : compound::kDamageCases) {
        std::string file = compound::BuildCompoundFile(5000);
        c.damage(file);
        ok = WriteSeed(folder, std::string("damaged-") + c.name, file) && ok;
    }
    if (!ok)
        std::perror(folder.c_str());
    return ok ? 0 : 1;
}
