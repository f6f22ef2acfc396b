// Input acquisition: binary test, armour, clipboard text, and the file,
// clipboard and reload paths of the window.
#include <gtest/gtest.h>

#include <unistd.h>

#include "document/input.h"
#include "platform/fake/fake_platform.h"
#include "text/base64.h"
#include "viewer_test_util.h"

namespace viewer {
namespace {

using test::Dump;
using test::HexBytes;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::vector<std::uint8_t> Octets(std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

TEST(BinaryTest, LooksAtTheFirst513OctetsOnly) {
  struct {
    const char* Label;
    std::vector<std::uint8_t> Data;
    bool Binary;
  } cases[] = {
      {"empty", {}, false},
      {"text controls and DEL", Octets("a\tb\r\nc\x7F"), false},
      {"NUL", Octets(std::string_view("ab\0", 3)), true},
      {"vertical tab", Octets("a\vb"), true},
      {"lone continuation octet", {0x41, 0x80}, true},
      {"DER header", HexBytes("30 82 05 6A"), true},
      {"accented name in UTF-8", Octets("Ren\xC3\xA9" "e"), false},
      {"typographic apostrophe", Octets("it\xE2\x80\x99s"), false},
      {"four-octet character", Octets("\xF0\x9F\x94\x92 key"), false},
      {"Latin-1 accent", Octets("Ren\xE9" "e"), true},
      {"overlong two-octet form", Octets("\xC0\xAF"), true},
      {"overlong three-octet form", Octets("\xE0\x80\xAF"), true},
      {"surrogate", Octets("\xED\xA0\x80"), true},
      {"above U+10FFFF", Octets("\xF4\x90\x80\x80"), true},
      {"lead octet F5", Octets("\xF5\x80\x80\x80"), true},
      {"character cut by the end of the file", Octets("it\xE2\x80"), true},
      {"control octet after UTF-8", Octets("\xC3\xA9\x01"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(IsBinary(c.Data), c.Binary);
  }
  std::vector<std::uint8_t> text(600, 'A');
  text[513] = 0;
  EXPECT_FALSE(IsBinary(text)) << "NUL at index 513";
  text[512] = 0;
  EXPECT_TRUE(IsBinary(text)) << "NUL at index 512";

  // An apostrophe whose first octet is the last one tested.
  std::vector<std::uint8_t> cut = Octets(std::string(512, 'A') + "\xE2\x80\x99");
  EXPECT_FALSE(IsBinary(cut)) << "cut by the end of the tested octets";
  cut.resize(513);
  EXPECT_TRUE(IsBinary(cut)) << "cut by the end of the file";
}

TEST(ArmourTest, FindsBlocksAndDecodesTheirBodies) {
  struct {
    const char* Label;
    std::u16string_view Text;
    const char* Hex;  // nullptr: no armour
  } cases[] = {
      {"PEM block", u"-----BEGIN X-----\nMAMCAQU=\n-----END X-----\n", "30 03 02 01 05"},
      {"PEM with CR LF", u"-----BEGIN X-----\r\nMAMC\r\nAQU=\r\n-----END X-----\r\n", "30 03 02 01 05"},
      {"two blocks with text around", u"intro\n-----BEGIN A-----\nBQA=\n-----END A-----\nmiddle\n"
                                      u"-----BEGIN B-----\nBQA=\n-----END B-----\ntrailer",
       "05 00 05 00"},
      {"labels are not compared", u"-----BEGIN A-----\nBQA=\n-----END B-----", "05 00"},
      {"encrypted PEM header does not match", u"-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
                                               u"BQA=\n-----END RSA PRIVATE KEY-----\n",
       nullptr},
      {"begin-base64 block", u"begin-base64 644 x.der\nMAMC\nAQU=\n====\n", "30 03 02 01 05"},
      {"begin-base64 needs a character after it", u"begin-base64\nBQA=\n====\n", nullptr},
      {"bare Base64", u"MAMC\nAQU=\n", "30 03 02 01 05"},
      {"bare Base64 with blanks and tabs", u" MAMC\tAQU= ", "30 03 02 01 05"},
      {"plain prose", u"Hello, world.\n", nullptr},
      {"empty text", u"", nullptr},
      {"PEM on one line decodes its body", u"-----BEGIN X-----MAMCAQU=-----END X-----", "30 03 02 01 05"},
      {"one-line PEM among others", u"-----BEGIN X-----BQA=-----END X-----\n-----BEGIN Y-----\nBQA=\n-----END Y-----",
       "05 00 05 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    auto result = DecodeArmouredText(c.Text, TDecodedDocument::DefaultArmourMatchLimit);
    if (c.Hex == nullptr) {
      EXPECT_FALSE(result.has_value());
      continue;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(Hex(*result), c.Hex);
  }
}

TEST(ArmourTest, HostileTextStaysFast) {
  // Quadratic for a backtracking search without JIT: one line of repeated openers.
  std::u16string text;
  for (int i = 0; i < 200000; ++i) text += u"begin-base64";
  EXPECT_FALSE(DecodeArmouredText(text, TDecodedDocument::DefaultArmourMatchLimit).has_value());
}

TEST(ArmourTest, MatchLimitStopsTheSearchWithAMessage) {
  std::u16string text;
  for (int i = 0; i < 1000; ++i) text += u"begin-base64 x\n=== ";
  try {
    FindArmour(text, 10);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Text armour search stopped: the text needs more than 10 pattern match steps");
  }
}

TEST(ClipboardTextTest, ClassifiesHexBeforeBase64) {
  struct {
    const char* Label;
    std::u16string_view Text;
    TClipboardKind Kind;
    const char* Hex;
  } cases[] = {
      {"hex with blanks", u"30 03 02 01 05", TClipboardKind::ckHex, "30 03 02 01 05"},
      {"hex over lines, either case", u"3003\r\n0201\nfF", TClipboardKind::ckHex, "30 03 02 01 FF"},
      {"Base64", u"MAMCAQU=", TClipboardKind::ckBase64, "30 03 02 01 05"},
      {"both ways reads as hex", u"12345678", TClipboardKind::ckHex, "12 34 56 78"},
      {"odd length, not a multiple of 4", u"3003020105A", TClipboardKind::ckNone, ""},
      {"hyphen", u"MAMC-QU=", TClipboardKind::ckNone, ""},
      {"tab is kept and refuses", u"30\t3", TClipboardKind::ckNone, ""},
      {"empty", u"", TClipboardKind::ckNone, ""},
      {"only line breaks", u"\r\n \n", TClipboardKind::ckNone, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    std::u16string stripped = StripClipboardText(c.Text);
    TClipboardKind kind = ClassifyClipboardText(stripped);
    EXPECT_EQ(kind, c.Kind);
    if (kind == TClipboardKind::ckHex) {
      EXPECT_EQ(Hex(DecodeHexText(stripped)), c.Hex);
    }
    if (kind == TClipboardKind::ckBase64) {
      EXPECT_EQ(Hex(text::DecodeBase64(stripped)), c.Hex);
    }
  }
}

TEST(InputSizeTest, RefusesFilesFrom2GiBOn) {
  EXPECT_NO_THROW(CheckInputFileSize(0x7FFFFFFF));
  EXPECT_THROW(CheckInputFileSize(0x80000000u), std::runtime_error);
}

class LoadFileTest : public ::testing::Test {
 protected:
  // Loads a file into a fresh window and returns it.
  std::unique_ptr<TMainForm> Load(const std::filesystem::path& path) {
    auto form = std::make_unique<TMainForm>(Fake.Platform, path.u16string());
    Probe(*form).LoadFile();
    return form;
  }
  std::filesystem::path Sample(const char* name) { return test::SamplesDir() / name; }
  std::filesystem::path Write(const char* name, std::string_view data) {
    auto path = Temp.Path / name;
    test::WriteAll(path, data);
    return path;
  }
  platform::fake::TFakePlatform Fake;
  test::TTempDir Temp;
};

TEST_F(LoadFileTest, TextFormsGiveTheDocumentOfTheirDer) {
  const std::pair<const char*, const char*> pairs[] = {
      {"cert.der", "cert.pem"},
      {"cert.der", "cert-begin-base64.txt"},
      {"cert.der", "cert-bare-base64.txt"},
      {"crl.der", "crl.pem"},
      {"csr.der", "csr.pem"},
      {"p256-cert.der", "p256-cert.pem"},
      {"ed25519-cert.der", "ed25519-cert.pem"},
      {"p7-signed.der", "p7-signed.pem"},
      {"rsa-key.der", "rsa-key.pem"},
      {"ec-key.der", "ec-key.pem"},
  };
  for (const auto& [der, text] : pairs) {
    SCOPED_TRACE(text);
    auto binary = Load(Sample(der));
    auto armoured = Load(Sample(text));
    EXPECT_FALSE(Probe(*binary).FromBase64());
    EXPECT_TRUE(Probe(*armoured).FromBase64());
    ASSERT_GT(Probe(*binary).TagsCount(), 3);
    EXPECT_EQ(Probe(*binary).Root().GetTagChildsCount(), 1);
    EXPECT_EQ(Dump(Probe(*binary).Root()), Dump(Probe(*armoured).Root()));
    EXPECT_EQ(*Probe(*binary).Bytes(), *Probe(*armoured).Bytes());
  }
}

TEST_F(LoadFileTest, ChainGivesOneTopLevelElementPerCertificate) {
  auto chain = Load(Sample("chain.pem"));
  auto leaf = Load(Sample("cert.der"));
  auto ca = Load(Sample("ca.pem"));
  ASSERT_EQ(Probe(*chain).Root().ChildsCount(), 2);
  EXPECT_EQ(Dump(Probe(*chain).Root().Childs(0), false), Dump(Probe(*leaf).Root().Childs(0), false));
  EXPECT_EQ(Dump(Probe(*chain).Root().Childs(1), false), Dump(Probe(*ca).Root().Childs(0), false));
  EXPECT_EQ(Probe(*chain).Bytes()->size(), Probe(*leaf).Bytes()->size() + Probe(*ca).Bytes()->size());
  EXPECT_EQ(Probe(*chain).Root().Childs(1).Offset(), static_cast<std::int32_t>(Probe(*leaf).Bytes()->size()));
}

// A malformed header ends only its own block: its Fatal error row follows
// what that block gave, and the next block is decoded as usual.
TEST_F(LoadFileTest, EachArmouredBlockIsDecodedOnItsOwn) {
  // Short text that is not BER: 74 68 announces 104 octets of 29.
  const std::string notBer = "-----BEGIN PRIVATE KEY-----\n" +
                             text::EncodeBase64(Octets("this is not a key, just text\n")) +
                             "\n-----END PRIVATE KEY-----\n";
  // A NULL, then a SEQUENCE whose length runs past the block.
  const std::string cut = "-----BEGIN X-----\nBQAwAwIB\n-----END X-----\n";
  const std::string cert = test::ReadAll(Sample("cert.pem"));
  const std::string ca = test::ReadAll(Sample("ca.pem"));
  const std::string certRows = Dump(Probe(*Load(Sample("cert.der"))).Root().Childs(0), false);
  const std::int32_t c = static_cast<std::int32_t>(std::filesystem::file_size(Sample("cert.der")));
  const std::string n = std::to_string(c);
  const struct {
    const char* Label;
    std::string Text;
    std::string TopRows;  // name@offset of each top-level row
    const char* Status;   // the status bar's verdict panel
  } rows[] = {
      {"bad block, then a certificate", notBer + cert, "Fatal error@0 SEQUENCE@29", "Block 1 of 2: not BER"},
      {"bad block last", cert + notBer, "SEQUENCE@0 Fatal error@" + n, "Block 2 of 2: not BER"},
      {"bad block in the middle", cert + notBer + ca,
       "SEQUENCE@0 Fatal error@" + n + " SEQUENCE@" + std::to_string(c + 29), "Block 2 of 3: not BER"},
      {"two bad blocks", notBer + cert + notBer, "Fatal error@0 SEQUENCE@29 Fatal error@" + std::to_string(29 + c),
       "Blocks 1, 3 of 3: not BER"},
      {"a block cut inside", cut + cert, "NULL@0 Fatal error@2 SEQUENCE@6", "Block 1 of 2: not BER"},
      // 30 80 02 01 05, whose end-of-contents octets are only in the next block: 30 80 05 00 00 00.
      {"an indefinite length unterminated in its block",
       "-----BEGIN X-----\nMIACAQU=\n-----END X-----\n-----BEGIN X-----\nMIAFAAAA\n-----END X-----\n",
       "Fatal error@0 SEQUENCE@5", "Block 1 of 2: not BER"},
      {"every block sound", cert + ca, "SEQUENCE@0 SEQUENCE@" + n, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Label);
    auto form = Load(Write("blocks.pem", row.Text));
    const TTag root = Probe(*form).Root();
    std::string top;
    for (std::int32_t i = 0; i < root.ChildsCount(); ++i) {
      const TTag tag = root.Childs(i);
      top += (i ? " " : "") + settings::Utf16ToUtf8(tag.Name()) + "@" + std::to_string(tag.Offset());
      // The certificate is all there, wherever it stands.
      if (tag.TagType() == ttNode && tag.FullLength() == c) {
        EXPECT_EQ(Dump(tag, false), certRows);
      }
    }
    EXPECT_EQ(top, row.TopRows);
    Probe(*form).UpdateMainStatusBar();
    EXPECT_EQ(settings::Utf16ToUtf8(Probe(*form).MainStatusBar()[5].Text), row.Status);
  }
  auto form = Load(Write("blocks.pem", notBer + cert));
  EXPECT_EQ(settings::Utf16ToUtf8(Probe(*form).Root().Childs(0).Text()), "Incorrect data length for tag at offset 0");
}

// SEQUENCE { INTEGER, INTEGER } fits several key and parameter types: the PEM
// label picks one, and without a label (or with two) nothing is named.
TEST_F(LoadFileTest, PemLabelPicksTheTypeOfAnAmbiguousStructure) {
  const std::string body = "MAgCAwDDEQIBAw==\n";
  auto block = [&](const std::string& label) {
    return "-----BEGIN " + label + "-----\n" + body + "-----END " + label + "-----\n";
  };
  const struct {
    const char* Case;
    std::string Text;
    const char* Label;
    const char* TopPath;
    const char* SecondIntegerPath;
  } rows[] = {
      {"RSA public key", block("RSA PUBLIC KEY"), "RSA PUBLIC KEY", "RSAPublicKey", "RSAPublicKey.publicExponent"},
      {"DH parameters", block("DH PARAMETERS"), "DH PARAMETERS", "DHParameter", "DHParameter.base"},
      {"bare Base64", body, "", "", ""},
      {"two labels", block("RSA PUBLIC KEY") + block("DH PARAMETERS"), "", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Case);
    auto form = Load(Write("ambiguous.pem", row.Text));
    EXPECT_EQ(Probe(*form).Document().PemLabel(), row.Label);
    ASSERT_GE(Probe(*form).Document().Elements().ElementCount(), 3u);
    EXPECT_EQ(Probe(*form).Names().Path(0), row.TopPath);
    EXPECT_EQ(Probe(*form).Names().Path(2), row.SecondIntegerPath);
  }
  // A binary file after a PEM file carries no label.
  auto form = Load(Write("ambiguous.pem", block("RSA PUBLIC KEY")));
  Probe(*form).Document().SetFileName(Sample("cert.der").u16string());
  Probe(*form).LoadFile();
  EXPECT_EQ(Probe(*form).Document().PemLabel(), "");
}

TEST_F(LoadFileTest, ByteOrderMarkAndUtf8NotesBeforeTheArmourStayText) {
  const std::string pem = test::ReadAll(Sample("cert.pem"));
  const std::string der = Dump(Probe(*Load(Sample("cert.der"))).Root());
  struct {
    const char* Label;
    std::string Data;
    bool Text;
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + pem, true},
      {"UTF-8 note", "Subject: Ren\xC3\xA9" "e M\xC3\xBCller\nIssuer: Bob\xE2\x80\x99s CA\n" + pem, true},
      {"byte-order mark and UTF-8 note", "\xEF\xBB\xBFNote: caf\xC3\xA9\r\n" + pem, true},
      {"Latin-1 note", "Subject: Ren\xE9" "e\n" + pem, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    auto form = Load(Write("noted.pem", c.Data));
    EXPECT_EQ(Probe(*form).FromBase64(), c.Text);
    EXPECT_EQ(Dump(Probe(*form).Root()) == der, c.Text);
  }
}

TEST_F(LoadFileTest, NulAfterTheTestedOctetsStaysText) {
  std::string pem = test::ReadAll(Sample("cert.pem"));
  ASSERT_GT(pem.size(), 600u);
  pem.push_back('\0');
  auto form = Load(Write("nul.pem", pem));
  EXPECT_TRUE(Probe(*form).FromBase64());
  EXPECT_EQ(Dump(Probe(*form).Root()), Dump(Probe(*Load(Sample("cert.der"))).Root()));
}

TEST_F(LoadFileTest, TextWithoutArmourLeavesTheDocument) {
  const struct {
    const char* Label;
    std::string Data;
    bool Empty;  // said to be empty, not text without armour
  } files[] = {
      {"empty", "", true},
      {"a byte-order mark alone", "\xEF\xBB\xBF", false},
      {"words", "no armour here, just words.", false},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.Label);
    auto form = Load(Write("text.txt", file.Data));
    EXPECT_EQ(Probe(*form).Root().ChildsCount(), 0);
    EXPECT_FALSE(Probe(*form).FromBase64()) << "no document, so the flags stay";
    EXPECT_EQ(Probe(*form).Document().FileWasEmpty(), file.Empty);
  }

  // A DER file rewritten as plain text: the old document and its flags stay.
  TMainForm form(Fake.Platform, Write("doc.der", std::string_view("\x05\x00", 2)).u16string());
  Probe(form).LoadFile();
  ASSERT_EQ(Probe(form).TagsCount(), 1);
  test::WriteAll(Temp.Path / "doc.der", "no armour here, just words.");
  Probe(form).Reload();
  EXPECT_EQ(Probe(form).TagsCount(), 1);
  EXPECT_EQ(Dump(Probe(form).Root()), "NULL\n  Offset: 0\n  Header length: 2\n  Length: 0\n");
  EXPECT_FALSE(Probe(form).FromBase64());
  EXPECT_FALSE(Probe(form).FromClipboard());

  Fake.Clipboard.Text = u"MAMCAQU=";
  Probe(form).LoadFromClipboard();
  ASSERT_EQ(Probe(form).TagsCount(), 2);
  Probe(form).Reload();
  EXPECT_EQ(Probe(form).TagsCount(), 2);
  EXPECT_TRUE(Probe(form).FromBase64());
  EXPECT_TRUE(Probe(form).FromClipboard());

  // Base64 of padding alone decodes to nothing: refused like other text.
  Fake.Clipboard.Text = u"05 00";
  Probe(form).LoadFromClipboard();
  Fake.Clipboard.Text = u"====";
  Probe(form).LoadFromClipboard();
  EXPECT_EQ(Fake.Host.Beeps, 1);
  EXPECT_EQ(Probe(form).TagsCount(), 1);
  EXPECT_FALSE(Probe(form).FromBase64());
  EXPECT_TRUE(Probe(form).FromClipboard());
}

TEST_F(LoadFileTest, FileOf2GiBGivesAFatalErrorWithoutReadingIt) {
  auto path = Temp.Path / "huge.der";
  test::WriteAll(path, "\x30\x84");
  ASSERT_EQ(::truncate(path.c_str(), 0x80000000LL), 0);
  auto form = Load(path);
  EXPECT_EQ(Dump(Probe(*form).Root()),
            "Fatal error: File is too large to decode: 2147483648 bytes, at most 2147483647 can be addressed\n");
  EXPECT_EQ(Probe(*form).TagsCount(), 0);
  EXPECT_TRUE(Probe(*form).Bytes()->empty());
  EXPECT_FALSE(Probe(*form).FromBase64());
}

TEST_F(LoadFileTest, ArmourMatchLimitGivesAFatalError) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "begin-base64 x\n=== ";
  TMainForm form(Fake.Platform, Write("hostile.txt", text).u16string());
  Probe(form).Document().ArmourMatchLimit = 10;
  Probe(form).LoadFile();
  EXPECT_EQ(Dump(Probe(form).Root()),
            "Fatal error: Text armour search stopped: the text needs more than 10 pattern match steps\n");
}

TEST_F(LoadFileTest, UnreadableFileThrowsAndChangesNothing) {
  TMainForm form(Fake.Platform, (Temp.Path / "missing.der").u16string());
  ASSERT_TRUE(Probe(form).Document().LoadFromText(u"BQA="));  // 05 00 as Base64
  EXPECT_ANY_THROW(Probe(form).LoadFile());
  EXPECT_TRUE(Probe(form).FromClipboard());
  EXPECT_TRUE(Probe(form).FromBase64());
  EXPECT_EQ(Probe(form).TagsCount(), 1);
}

// Armoured text on the clipboard gives what the same text in a file gives,
// the PEM label's typing included; other text keeps the hexadecimal rule.
TEST_F(LoadFileTest, ClipboardReadsArmourAsAFileWould) {
  const std::string pem = test::ReadAll(Sample("cert.pem"));
  const std::string notBer = "-----BEGIN PRIVATE KEY-----\ndGhpcyBpcyBub3QgYSBrZXkK\n-----END PRIVATE KEY-----\n";
  const struct {
    const char* Label;
    std::string Text;
    bool FromBase64;
    const char* TopPath;  // the first element's path
  } rows[] = {
      {"PEM", pem, true, "Certificate"},
      {"PEM after a note, CRLF lines", "Subject: a test\r\n" + std::string(pem), true, "Certificate"},
      {"begin-base64", test::ReadAll(Sample("cert-begin-base64.txt")), true, "Certificate"},
      {"a bad block, then a certificate", notBer + pem, true, ""},
      {"the label's type", "-----BEGIN RSA PUBLIC KEY-----\nMAgCAwDDEQIBAw==\n-----END RSA PUBLIC KEY-----\n", true,
       "RSAPublicKey"},
      {"hexadecimal, all in the Base64 alphabet", "30 03 02 01 05", false, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Label);
    auto file = Load(Write("clip.txt", row.Text));
    TMainForm form(Fake.Platform, Sample("cert.der").u16string());
    Fake.Clipboard.Text = settings::Utf8ToUtf16(row.Text);
    Probe(form).LoadFromClipboard();
    EXPECT_EQ(Fake.Host.Beeps, 0);
    EXPECT_TRUE(Probe(form).FromClipboard());
    EXPECT_EQ(Probe(form).FromBase64(), row.FromBase64);
    if (row.FromBase64) {
      EXPECT_EQ(Dump(Probe(form).Root()), Dump(Probe(*file).Root()));
    }
    ASSERT_GT(Probe(form).Document().Elements().ElementCount(), 0u);
    const std::uint32_t first = Probe(form).Root().Childs(0).ElementIndex();
    EXPECT_EQ(first == asn::NoElement ? "" : Probe(form).Names().Path(first), row.TopPath);
  }
}

TEST_F(LoadFileTest, ClipboardLoadsHexOrBase64AndReloadGoesBackToTheFile) {
  TMainForm form(Fake.Platform, Sample("cert.der").u16string());
  Probe(form).LoadFile();
  std::string fileRows = Dump(Probe(form).Root());

  Fake.Clipboard.Text = u"30 03 02 01 05";
  Probe(form).LoadFromClipboard();
  EXPECT_TRUE(Probe(form).FromClipboard());
  EXPECT_FALSE(Probe(form).FromBase64());
  std::string hexRows = Dump(Probe(form).Root());
  EXPECT_EQ(Probe(form).TagsCount(), 2);

  Fake.Clipboard.Text = u"MAMC\r\nAQU=";
  Probe(form).LoadFromClipboard();
  EXPECT_TRUE(Probe(form).FromClipboard());
  EXPECT_TRUE(Probe(form).FromBase64());
  EXPECT_EQ(Dump(Probe(form).Root()), hexRows);

  Fake.Clipboard.Text = u"-----BEGIN X-----";
  Probe(form).LoadFromClipboard();
  EXPECT_EQ(Fake.Host.Beeps, 1);
  EXPECT_TRUE(Probe(form).FromBase64());
  EXPECT_EQ(Dump(Probe(form).Root()), hexRows);

  Fake.Clipboard.Text = u"30030201";  // a SEQUENCE one octet short
  Probe(form).LoadFromClipboard();
  EXPECT_EQ(Dump(Probe(form).Root()), "Fatal error: Incorrect data length for tag at offset 0\n");

  Probe(form).Reload();
  EXPECT_FALSE(Probe(form).FromClipboard());
  EXPECT_FALSE(Probe(form).FromBase64());
  EXPECT_EQ(Dump(Probe(form).Root()), fileRows);
  EXPECT_EQ(Fake.Host.Beeps, 1);
}

}  // namespace
}  // namespace viewer
