// Makes large card files for the benchmarks, in exactly the format the program
// writes: the tables come from orvane::createCardFile, the cards are inserted
// in one transaction through one prepared statement. Values are pseudo-random
// but fixed by the preset, so every run measures the same file.

#include "store/CardFile.h"
#include "store/Connection.h"
#include "store/Query.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Preset {
    const char* name;
    std::int64_t cards;
    std::vector<orvane::FieldType> types;
    std::uint64_t seed;
};

using orvane::FieldType;

std::vector<FieldType> mixedTypes(std::size_t count)
{
    static const FieldType cycle[] = {FieldType::Text, FieldType::Integer, FieldType::Real};
    std::vector<FieldType> types;
    for (std::size_t i = 0; i < count; ++i)
        types.push_back(cycle[i % 3]);
    return types;
}

std::vector<Preset> presets()
{
    return {
        {"100k-3", 100'000, mixedTypes(3), 0x5EED0001},
        {"1m-3", 1'000'000, mixedTypes(3), 0x5EED0002},
        {"100k-20", 100'000, mixedTypes(20), 0x5EED0003},
    };
}

// splitmix64: tiny, fast and the same on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

// Words of varied length with capitals and small letters, so a sort on text
// sees byte order at work and many values share a prefix.
std::string randomText(Random& random)
{
    static const char* const syllables[] = {"an", "Bo", "ce", "Da", "el", "fi", "Go", "ha", "Il",
                                            "jo", "ka", "Lu", "me", "No", "or", "pa", "Qu", "ri",
                                            "St", "tu", "Ul", "vo", "We", "xi", "ya", "Ze"};
    std::string text;
    const std::uint64_t length = 1 + random.below(random.below(4) == 0 ? 60 : 16);
    while (text.size() < length) {
        if (!text.empty() && random.below(5) == 0)
            text += ' ';
        text += syllables[random.below(std::size(syllables))];
    }
    text.resize(length);
    return text;
}

// Integers spread over a range narrower than the card count, so sorting on
// them meets ties that the id then orders.
std::int64_t randomInteger(Random& random)
{
    return static_cast<std::int64_t>(random.below(200'001)) - 100'000;
}

// Reals with all 15-17 digits in use and exponents from 1e-4 to 1e9.
double randomReal(Random& random)
{
    const double magnitude = std::pow(10.0, static_cast<double>(random.below(14)) - 4.0);
    const double value = random.unit() * magnitude;
    return random.below(4) == 0 ? -value : value;
}

void generate(const Preset& preset, const std::string& path)
{
    std::vector<orvane::FieldDef> fields;
    for (std::size_t i = 0; i < preset.types.size(); ++i)
        fields.push_back({"Field " + std::to_string(i + 1), preset.types[i]});
    orvane::createCardFile(path, fields);

    std::string sql = "INSERT INTO data (";
    std::string marks;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            sql += ',';
        sql += orvane::quoteIdentifier(orvane::columnNameFor(i));
        marks += i ? ",?" : "?";
    }
    sql += ") VALUES (" + marks + ")";

    Random random(preset.seed);
    orvane::Connection connection(path);
    SQLite::Transaction transaction(connection.db());
    orvane::Query insert(connection, sql);
    for (std::int64_t card = 0; card < preset.cards; ++card) {
        sqlite3_reset(insert.handle());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int position = static_cast<int>(i) + 1;
            switch (preset.types[i]) {
            case FieldType::Integer:
                insert.bind(position, randomInteger(random));
                break;
            case FieldType::Real:
                insert.bind(position, randomReal(random));
                break;
            case FieldType::Text:
                insert.bind(position, std::string_view(randomText(random)));
                break;
            }
        }
        insert.run();
    }
    transaction.commit();
}

int usage()
{
    std::fprintf(stderr, "usage: orvane_generate PRESET FILE\npresets:");
    for (const Preset& preset : presets())
        std::fprintf(stderr, " %s", preset.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
        return usage();
    const std::string name = argv[1];
    const std::string path = argv[2];
    for (const Preset& preset : presets()) {
        if (name != preset.name)
            continue;
        // Built beside the target and renamed at the end, so a file that
        // exists is always complete.
        const std::string partial = path + ".partial";
        try {
            std::filesystem::remove(partial);
            generate(preset, partial);
            std::filesystem::rename(partial, path);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "orvane_generate: %s\n", error.what());
            std::filesystem::remove(partial);
            return 1;
        }
        return 0;
    }
    return usage();
}
