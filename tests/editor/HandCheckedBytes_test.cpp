// The bytes of the characters whose mapping differs between code tables,
// written out by hand from the tables themselves, not taken from iconv,
// which the converter also calls. The program keeps to the tables Windows
// pages are written with: code page 932, eucJP-ms, and ISO-2022-JP as code
// page 50220 writes it (JIS X 0208 read with code page 932's mapping, so
// 0x2141 is FULLWIDTH TILDE, and ESC ( J taken as ASCII). WAVE DASH gets
// the best fit every Windows save gives it; yen sign and overline, whose
// best fits are backslash and tilde, become "&#N;".
#include "editor/KanjiConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SaveCase {
    const char* what;
    const char* utf8;
    int code;
    std::string bytes;
};

const std::string kJisIn = "\x1b$B";
const std::string kJisOut = "\x1b(B";
const std::string kRomanIn = "\x1b(J";

const SaveCase kSaves[] = {
    // FULLWIDTH TILDE is code page 932's 0x8160, eucJP-ms's A1C1 and code
    // page 50220's 0x2141; WAVE DASH, in none of them, gets the same bytes.
    {"～ SJIS", "\xef\xbd\x9e", kCodeSjis, "\x81\x60"},
    {"～ EUC", "\xef\xbd\x9e", kCodeEuc, "\xa1\xc1"},
    {"～ JIS", "\xef\xbd\x9e", kCodeJis, kJisIn + "\x21\x41" + kJisOut},
    {"～ UTF-8", "\xef\xbd\x9e", kCodeUnicode, "\xef\xbd\x9e"},
    {"〜 SJIS", "\xe3\x80\x9c", kCodeSjis, "\x81\x60"},
    {"〜 EUC", "\xe3\x80\x9c", kCodeEuc, "\xa1\xc1"},
    {"〜 JIS", "\xe3\x80\x9c", kCodeJis, kJisIn + "\x21\x41" + kJisOut},
    // NEC row 13: in code page 932 and eucJP-ms (row 13 of the first plane), not in JIS X 0208.
    {"① SJIS", "\xe2\x91\xa0", kCodeSjis, "\x87\x40"},
    {"① EUC", "\xe2\x91\xa0", kCodeEuc, "\xad\xa1"},
    {"① JIS", "\xe2\x91\xa0", kCodeJis, "&#9312;"},
    // A character of both the NEC-selected (ED40) and the IBM (FA5C)
    // extensions: code page 932 writes the IBM code.
    {"纊 SJIS", "\xe7\xba\x8a", kCodeSjis, "\xfa\x5c"},
    {"ⅰ SJIS", "\xe2\x85\xb0", kCodeSjis, "\xfa\x40"},
    // Yen sign and overline: their best fits 0x5C and 0x7E read back as
    // backslash and tilde in all three codes.
    {"¥ SJIS", "\xc2\xa5", kCodeSjis, "&#165;"},
    {"¥ EUC", "\xc2\xa5", kCodeEuc, "&#165;"},
    {"¥ JIS", "\xc2\xa5", kCodeJis, "&#165;"},
    {"‾ SJIS", "\xe2\x80\xbe", kCodeSjis, "&#8254;"},
    {"‾ JIS", "\xe2\x80\xbe", kCodeJis, "&#8254;"},
    // Half-width katakana: one byte in code page 932, SS2 in EUC-JP, not in
    // plain ISO-2022-JP unless the page used ESC ( I.
    {"ｱ SJIS", "\xef\xbd\xb1", kCodeSjis, "\xb1"},
    {"ｱ EUC", "\xef\xbd\xb1", kCodeEuc, "\x8e\xb1"},
    {"ｱ JIS", "\xef\xbd\xb1", kCodeJis, "&#65393;"},
};

TEST(HandCheckedBytes, SavesWriteEachTablesOwnBytes)
{
    const CKanjiConverter converter(kNkfFull);
    for (const SaveCase& c : kSaves) EXPECT_EQ(converter.ConvertUnicode(c.code, c.utf8), c.bytes) << c.what;
}

TEST(HandCheckedBytes, HalfWidthKanaInJisWithTheKanaShift)
{
    EXPECT_EQ(CKanjiConverter(kNkfFull).ConvertUnicode(kCodeJis, "\xef\xbd\xb1", true), "\x1b(I\x31\x1b(B");
}

struct ReadCase {
    const char* what;
    KanjiSource source;
    std::string bytes;
    const char* utf8;
};

const ReadCase kReads[] = {
    {"SJIS 8160 is ～", KanjiSource::Cp932, "\x81\x60", "\xef\xbd\x9e"},
    {"EUC A1C1 is ～", KanjiSource::Euc, "\xa1\xc1", "\xef\xbd\x9e"},
    {"JIS 2141 is ～", KanjiSource::Jis, kJisIn + "\x21\x41" + kJisOut, "\xef\xbd\x9e"},
    {"SJIS ED40 (NEC-selected) is 纊", KanjiSource::Cp932, "\xed\x40", "\xe7\xba\x8a"},
    {"SJIS FA5C (IBM) is 纊", KanjiSource::Cp932, "\xfa\x5c", "\xe7\xba\x8a"},
    {"SJIS 8740 is ①", KanjiSource::Cp932, "\x87\x40", "\xe2\x91\xa0"},
    {"SJIS 5C is a backslash", KanjiSource::Cp932, "\x5c", "\x5c"},
    {"JIS ESC ( J 5C is a backslash", KanjiSource::Jis, kRomanIn + "\x5c" + kJisOut, "\x5c"},
    {"JIS ESC ( J 7E is a tilde", KanjiSource::Jis, kRomanIn + "\x7e" + kJisOut, "\x7e"},
    {"JIS ESC ( I 31 is ｱ", KanjiSource::Jis, "\x1b(I\x31\x1b(B", "\xef\xbd\xb1"},
};

TEST(HandCheckedBytes, ReadingGivesEachTablesOwnCharacter)
{
    const CKanjiConverter converter(kNkfFull);
    for (const ReadCase& c : kReads) EXPECT_EQ(converter.DecodeToUtf8(c.source, c.bytes), c.utf8) << c.what;
}

} // namespace
