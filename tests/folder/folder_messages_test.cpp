// The messages about a folder that cannot be read or written, in either text: the fixed words
// follow the text asked for, the path goes in as it is given.
#include "folder/folder_messages.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace quor::folder {
namespace {

TEST(FolderMessages, ThePathStaysAsGivenAndTheWordsFollowTheText) {
    ReadFolderResult damaged;
    damaged.status = ReadFolderStatus::badCount;
    WriteFolderResult full;
    full.status = WriteFolderStatus::cannotWrite;
    full.errorNumber = ENOSPC;
    const std::string latin = "B\xDCRO.DAT";    // as QUOR keeps it
    const std::string utf8 = "B\xC3\x9CRO.DAT"; // as typed on a command line
    const struct {
        std::string windows1252;
        std::string utf8;
    } cases[] = {
        {readFailureMessage(latin, damaged), readFailureMessage(utf8, damaged, MessageText::utf8)},
        {writeFailureMessage(latin, full), writeFailureMessage(utf8, full, MessageText::utf8)},
        {sepaDamagedMessage(latin), sepaDamagedMessage(utf8, MessageText::utf8)},
    };
    EXPECT_EQ(cases[0].windows1252, "Der Ordner B\xDCRO.DAT ist besch\xE4"
                                    "digt und kann nicht gelesen werden.");
    EXPECT_EQ(cases[0].utf8, "Der Ordner B\xC3\x9CRO.DAT ist besch\xC3\xA4"
                             "digt und kann nicht gelesen werden.");
    EXPECT_EQ(cases[1].utf8, "Der Ordner B\xC3\x9CRO.DAT konnte nicht gespeichert werden: der "
                             "Datentr\xC3\xA4ger ist voll.");
    EXPECT_EQ(cases[2].utf8, "Die SEPA-Angaben im Ordner B\xC3\x9CRO.DAT sind besch\xC3\xA4"
                             "digt und werden nicht verwendet.");
    EXPECT_EQ(cases[1].windows1252, "Der Ordner B\xDCRO.DAT konnte nicht gespeichert werden: der "
                                    "Datentr\xE4ger ist voll.");
    EXPECT_EQ(cases[2].windows1252, "Die SEPA-Angaben im Ordner B\xDCRO.DAT sind besch\xE4"
                                    "digt und werden nicht verwendet.");
}

} // namespace
} // namespace quor::folder
