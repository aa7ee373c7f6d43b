// Any bytes opened as a card file, the way the start window and the editor do:
// validate, load, show the first card, export. Never a crash or a hang; every
// failure is a std::exception with text; reading never changes the file.
#include "Check.h"

#include "store/CardFile.h"
#include "store/CardFileSession.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct Workspace {
    fs::path folder;
    std::string card;
    std::string exported;

    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "orvane-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern;
        card = (folder / "in.orvn").string();
        exported = (folder / "out.txt").string();
    }
    ~Workspace()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Workspace workspace;
    // A journal or WAL left by the previous input would be replayed into this one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        fs::remove(workspace.card + suffix);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(workspace.card, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        FUZZ_CHECK(out.good());
    }
    try {
        if (orvane::isCardFile(workspace.card)) {
            orvane::CardFileSession editor(workspace.card);
            editor.Load();
            FUZZ_CHECK(editor.values().size() == editor.state().ColumnNames.size());
            editor.ShowCard();
            FUZZ_CHECK(editor.values().size() == editor.state().ColumnNames.size());
            FUZZ_CHECK(!editor.CardModified());
            editor.ExportCards(workspace.exported);
        }
    } catch (const std::exception& error) {
        FUZZ_CHECK(error.what() != nullptr && error.what()[0] != '\0');
    }
    FUZZ_CHECK(readAll(workspace.card) == bytes);
    return 0;
}
