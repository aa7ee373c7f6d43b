// Sequences model_random found where the session and the model of a card
// file parted, each shrunk to the steps that show it and kept so the fault
// stays mended. The steps are those of tests/model/ModelDriver.h: commands of
// the session and writes of another program, compared with the model after
// every step.

#include "model/ModelDriver.h"

#include "store/CardFileSession.h"
#include "store/Errors.h"
#include "support/Files.h"
#include "support/RawDb.h"
#include "support/SessionText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane::model {
namespace {

using test::RawDb;
using test::TempDir;

void expectModelHolds(const std::vector<Op>& ops)
{
    if (const auto difference = replay(ops))
        ADD_FAILURE() << "step " << difference->step << " differs from the model:\n" << difference->what;
}

// An imported line with fewer cells than fields left the missing TEXT cells
// NULL instead of the empty text a cleared cell saves.
TEST(ModelSequence, MissingTextCellOfAnImportIsTheEmptyText)
{
    expectModelHolds({
        {Op::Load},
        {Op::Import, 12427, 5494, 5995},
    });
}

// A save made by a copy under a sort moves the new card in the order; Find
// saved it and found nothing new, yet the status line kept the old place.
TEST(ModelSequence, CopySavedByFindUnderASortShowsItsPlace)
{
    expectModelHolds({
        {Op::Load},
        {Op::Edit, 16708, 16731, 1},
        {Op::Sort, 15210, 696, 29548},
        {Op::OtherInsert, 13227, 32589, 30555},
        {Op::Copy, 31599, 23142, 11021},
        {Op::Find, 9600, 24072, 14469},
    });
}

// Under a sort, an edit saved by a command that then shows no other card
// moves the card in the order: the status line tells its new place, and Next
// goes on from there without skipping a card.
// A field renamed to the name of a sort key's field left Find ordering the
// cards by the renamed one while paging kept the sort: Find named the card's
// place in another order than the status line pages through.
TEST(ModelSequence, SortKeepsItsFieldsWhenAnotherTakesTheirName)
{
    expectModelHolds({
        {Op::Load},
        {Op::Import, 15147, 32245, 27635},
        {Op::Add, 9760, 6714, 21768},
        {Op::Sort, 22027, 16180, 11162},
        {Op::Fields, 15290, 15628, 17798},
        {Op::Find, 19958, 12636, 8373},
    });
}

// An infinite REAL stored by another program, its field then retyped to
// INTEGER: the change is refused, as no whole number is infinite.
TEST(ModelSequence, InfinityIsNoWholeNumberWhenATypeChanges)
{
    expectModelHolds({
        {Op::Load},
        {Op::Fields, 1336, 31423, 14233},
        {Op::OtherInsert, 22049, 13548, 8917},
        {Op::Fields, 4092, 2882, 11747},
    });
}

TEST(ModelSequence, EditSavedWithoutMovingShowsTheCardsNewPlace)
{
    TempDir dir;
    const std::string path = dir.file("cards.orvn");
    createCardFile(path, {{"Name", FieldType::Text}, {"Age", FieldType::Integer}});
    RawDb(path).exec("INSERT INTO data (field0) VALUES ('a'), ('b'), ('c'), ('d')");
    const std::string refused = dir.file("refused.txt");
    test::writeBytes(refused, "e\tnot a number\n");

    struct Case {
        const char* command;
        std::function<void(CardFileSession&)> saveAndStay;
    };
    const std::vector<Case> cases = {
        {"Find finding nothing", [](CardFileSession& s) { s.FindCard("zzz", std::nullopt, FindDirection::Next); }},
        {"a refused import",
         [&](CardFileSession& s) {
             EXPECT_THROW(s.ImportCards(refused, {Separator::Tab, false}), StoreError);
         }},
        {"the save of Close", [](CardFileSession& s) { s.SaveCard(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        RawDb(path).exec("UPDATE data SET field0 = char(96 + id)");
        CardFileSession session(path);
        session.Load();
        session.Sort({{"Name", SortDirection::Increasing}});
        session.NavNext(); // b, Card 2 of 4
        test::edit(session, 0, "z");
        c.saveAndStay(session);
        EXPECT_EQ(test::status(session), "Card 4 of 4");
        EXPECT_EQ(session.values()[0], "z");
        session.NavPrev();
        EXPECT_EQ(session.values()[0], "d");
        EXPECT_EQ(test::status(session), "Card 3 of 4");
    }
}

} // namespace
} // namespace orvane::model
