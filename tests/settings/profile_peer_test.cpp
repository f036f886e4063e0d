// The settings reader and writer beside the platform's own profile
// functions: a file of tricky cases is read and written through both and the
// results compared. The platform's side is profile_peer.c, cross-compiled
// with MinGW and run under wine in a private prefix of the build tree; the
// test skips where either is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/ini_file.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

// Every outside program runs under timeout: a wine that waits for something
// never holds the test.
constexpr int kCompileSeconds = 120;
constexpr int kWineSeconds = 180;

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first of names found in the search path or as an absolute path.
std::string FindProgram(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  for (const std::string& name : names) {
    if (name.front() == '/') {
      if (::access(name.c_str(), X_OK) == 0) return name;
      continue;
    }
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
      const fs::path candidate = fs::path(dir) / name;
      if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return {};
}

// The path of a file as the platform's programs see it under wine.
std::string WinePath(const fs::path& path) {
  std::string s = "Z:" + path.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string Escaped(const char* s) {
  if (!s) return "\\0";
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (*p == '\t')
      out += "\\t";
    else if (*p == '\n')
      out += "\\n";
    else if (*p == '\\')
      out += "\\\\";
    else
      out += *p;
  }
  return out;
}

std::string Unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == 't' ? '\t' : s[i] == 'n' ? '\n' : s[i];
    } else {
      out += s[i];
    }
  }
  return out;
}

// One call of a profile function (a null section or key as profile_peer.c
// takes it).
struct Request {
  char op;  // 'S' read a string, 'I' read an integer, 'W' write a string
  fs::path file;
  const char* section;
  const char* key;
  std::string argument;  // the default read, or the value written
};

// The platform's profile functions, run by the peer program under wine.
class Peer {
 public:
  // "" when the peer can run, else why it cannot.
  std::string Prepare() {
    compiler_ = FindProgram({"x86_64-w64-mingw32-gcc", "x86_64-w64-mingw32-gcc-posix"});
    wine_ = FindProgram({"wine64", "wine", "/usr/lib/wine/wine64"});
    if (compiler_.empty())
      return "the MinGW cross-compiler (x86_64-w64-mingw32-gcc, Debian package "
             "g++-mingw-w64-x86-64-posix) is not installed";
    if (wine_.empty()) return "wine (Debian package wine64) is not installed";
    if (FindProgram({"timeout"}).empty()) return "timeout (coreutils) is not installed";
    fs::create_directories(dir_);
    // One wine prefix for every test process: the first creates it.
    lock_ = ::open((dir_ / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) return "cannot lock " + dir_.string();
    const fs::path source = ORNIVA_PROFILE_PEER_SOURCE;
    std::error_code ec;
    if (!fs::exists(exe_) || fs::last_write_time(exe_, ec) < fs::last_write_time(source, ec)) {
      const std::string command = "timeout -k 5 " + std::to_string(kCompileSeconds) + " " +
                                  Quoted(compiler_) + " -O1 -o " + Quoted(exe_.string()) + " " +
                                  Quoted(source.string()) + " > " +
                                  Quoted((dir_ / "compile.log").string()) + " 2>&1";
      if (std::system(command.c_str()) != 0)
        return "cannot compile the peer program: " + FileText(dir_ / "compile.log");
    }
    return {};
  }

  ~Peer() {
    if (!wine_.empty()) {
      // The prefix's server ends with the test rather than lingering.
      const std::string server = (fs::path(wine_).parent_path() / "wineserver").string();
      if (::access(server.c_str(), X_OK) == 0)
        std::system(("WINEPREFIX=" + Quoted(Prefix()) + " timeout -k 5 30 " + Quoted(server) +
                     " -k > /dev/null 2>&1")
                        .c_str());
    }
    if (lock_ >= 0) ::close(lock_);
  }

  // The results of the requests, one per request; empty with a failure
  // reported when the peer did not run through.
  std::vector<std::string> Run(const std::vector<Request>& requests, const fs::path& work) {
    std::ofstream out(work / "requests.txt", std::ios::binary);
    for (const Request& r : requests) {
      out << r.op << '\t' << Escaped(WinePath(r.file).c_str()) << '\t' << Escaped(r.section) << '\t'
          << Escaped(r.key) << '\t' << Escaped(r.argument.c_str()) << '\n';
    }
    out.close();
    // No display, no debugging output, no start menu entries or add-on
    // installers on the prefix's first start.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY WINEDEBUG=-all WINEPREFIX=" + Quoted(Prefix()) +
        " WINEDLLOVERRIDES='winemenubuilder.exe,mscoree,mshtml=d' timeout -k 5 " +
        std::to_string(kWineSeconds) + " " + Quoted(wine_) + " " + Quoted(exe_.string()) + " " +
        Quoted(WinePath(work / "requests.txt")) + " " + Quoted(WinePath(work / "results.txt")) +
        " > " + Quoted((work / "wine.log").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    std::vector<std::string> results;
    std::istringstream in(FileText(work / "results.txt"));
    for (std::string line; std::getline(in, line);) results.push_back(Unescaped(line));
    if (status != 0 || results.size() != requests.size()) {
      ADD_FAILURE() << "the peer program under wine failed (status " << status << ", "
                    << results.size() << " of " << requests.size() << " results):\n"
                    << FileText(work / "wine.log");
      return {};
    }
    return results;
  }

 private:
  std::string Prefix() const { return (dir_ / "wineprefix").string(); }

  fs::path dir_ = ORNIVA_PROFILE_PEER_DIR;
  fs::path exe_ = dir_ / "profile_peer.exe";
  std::string compiler_, wine_;
  int lock_ = -1;
};

// The same requests through our reader and writer.
std::string Ours(const Request& r) {
  IniFile file(r.file.string());
  EXPECT_EQ(file.Load(), "");
  auto list = [](const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& n : names) joined += n + "|";
    return joined;
  };
  switch (r.op) {
    case 'S':
      if (!r.section) return list(file.Sections());
      if (!r.key) return list(file.Keys(r.section));
      return file.ReadString(r.section, r.key, r.argument);
    case 'I':
      return std::to_string(file.ReadInteger(r.section, r.key, std::stoi(r.argument)));
    default:
      if (r.key)
        file.WriteString(r.section, r.key, r.argument);
      else
        file.EraseSection(r.section);
      return file.Save().empty() ? "1" : "0";
  }
}

// Tricky cases, as a file written with a Windows editor would hold them:
// CR LF line ends, a UTF-8 byte-order mark (so that both sides read the
// accented names as the same letters).
const char* kTricky =
    "\xEF\xBB\xBF; settings written by hand\r\n"
    "[Prefs]\r\n"
    "Plain=valeur\r\n"
    "  Spaced Key  =   spaced value   \r\n"
    "Tabbed\t=\tvalue\t\r\n"
    "Quoted=\"quoted value\"\r\n"
    "Single='single'\r\n"
    "HalfQuote=\"half\r\n"
    "Mixed=\"mixed'\r\n"
    "EmptyQuotes=\"\"\r\n"
    "Empty=\r\n"
    "Equals=a=b=c\r\n"
    "Semicolon=x ; not a comment\r\n"
    "Path=C:\\Orniva\\Scripts\\\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "a line without an equals sign\r\n"
    ";Commented=1\r\n"
    "[ Spaced Section ]\r\n"
    "Inside=1\r\n"
    "[Numbers]\r\n"
    "Dec=42\r\n"
    "Neg=-7\r\n"
    "Plus=+5\r\n"
    "Lead=12abc\r\n"
    "Decimal=3.9\r\n"
    "Zeros=007\r\n"
    "Hex=0x1f\r\n"
    "HexUpper=0XFF\r\n"
    "HexPattern=0xFFFFFFFF\r\n"
    "HexNeg=-0x10\r\n"
    "HexNone=0x\r\n"
    "Octal=0o17\r\n"
    "Binary=0b101\r\n"
    "SignSign=+-3\r\n"
    "HexOver=0x1FFFFFFFF\r\n"
    "Spaced=  17  \r\n"
    "QuotedNum=\"23\"\r\n"
    "Max=2147483647\r\n"
    "Min=-2147483648\r\n"
    "Text=abc\r\n"
    "Minus=-\r\n"
    "Blank=\r\n"
    "Over=2147483648\r\n"
    "Under=-2147483649\r\n"
    "Big=99999999999\r\n"
    "[R\xC3\xA9glages]\r\n"
    "\xC3\x89toile=V\xC3\xA9ga\r\n"
    "\xC5\x81\xC3\xB3\x64\xC5\xBA=3\r\n";

// Where an integer read differs on purpose: the platform reads a value
// without digits as 0 and wraps one outside the int range around, where we
// keep the caller's default (a setting the file cannot hold stays at its
// default rather than becoming 0 or an arbitrary number).
// Wine folds only ASCII letters when it matches names; Windows, like us,
// folds accented ones too, so there either answer is the platform's.
enum class Differs { No, NonNumeric, Overflow, WineAsciiCase };

struct ReadCase {
  const char* name;
  char op;
  const char* section;
  const char* key;
  Differs differs = Differs::No;
};

const ReadCase kReads[] = {
    {"plain", 'S', "Prefs", "Plain"},
    {"names without case", 'S', "PREFS", "plain"},
    {"blanks around the section asked", 'S', "  Prefs  ", "Plain"},
    {"blanks around key and value", 'S', "Prefs", "Spaced Key"},
    {"tabs around key and value", 'S', "Prefs", "Tabbed"},
    {"double quotes", 'S', "Prefs", "Quoted"},
    {"single quotes", 'S', "Prefs", "Single"},
    {"one quote", 'S', "Prefs", "HalfQuote"},
    {"unmatched quotes", 'S', "Prefs", "Mixed"},
    {"empty quotes", 'S', "Prefs", "EmptyQuotes"},
    {"empty value", 'S', "Prefs", "Empty"},
    {"equals signs in the value", 'S', "Prefs", "Equals"},
    {"semicolon in the value", 'S', "Prefs", "Semicolon"},
    {"backslashes", 'S', "Prefs", "Path"},
    {"first of two keys", 'S', "Prefs", "Dup"},
    {"commented key", 'S', "Prefs", "Commented"},
    {"missing key", 'S', "Prefs", "Absent"},
    {"missing section", 'S', "Absente", "Plain"},
    {"key of another section", 'S', "Numbers", "Plain"},
    {"section written with blanks", 'S', "Spaced Section", "Inside"},
    {"accented names without case", 'S', "R\xC3\x89GLAGES", "\xC3\xA9TOILE",
     Differs::WineAsciiCase},
    {"accented names as written", 'S', "R\xC3\xA9glages", "\xC3\x89toile"},
    {"section names", 'S', nullptr, nullptr},
    {"key names", 'S', "Prefs", nullptr},
    {"decimal", 'I', "Numbers", "Dec"},
    {"negative", 'I', "Numbers", "Neg"},
    {"plus sign", 'I', "Numbers", "Plus"},
    {"digits then letters", 'I', "Numbers", "Lead"},
    {"decimal point", 'I', "Numbers", "Decimal"},
    {"leading zeros", 'I', "Numbers", "Zeros"},
    {"hexadecimal", 'I', "Numbers", "Hex"},
    {"hexadecimal upper case", 'I', "Numbers", "HexUpper"},
    {"hexadecimal 32-bit pattern", 'I', "Numbers", "HexPattern"},
    {"negative hexadecimal", 'I', "Numbers", "HexNeg"},
    {"hexadecimal without digits", 'I', "Numbers", "HexNone"},
    {"octal", 'I', "Numbers", "Octal"},
    {"binary", 'I', "Numbers", "Binary"},
    {"two signs", 'I', "Numbers", "SignSign", Differs::NonNumeric},
    {"blanks around digits", 'I', "Numbers", "Spaced"},
    {"quoted digits", 'I', "Numbers", "QuotedNum"},
    {"largest int", 'I', "Numbers", "Max"},
    {"smallest int", 'I', "Numbers", "Min"},
    {"accented key", 'I', "r\xC3\xA9glages", "\xC5\x82\xC3\x93\x44\xC5\xB9",
     Differs::WineAsciiCase},
    {"missing number", 'I', "Numbers", "Absent"},
    {"empty number", 'I', "Numbers", "Blank"},
    {"letters", 'I', "Numbers", "Text", Differs::NonNumeric},
    {"a sign alone", 'I', "Numbers", "Minus", Differs::NonNumeric},
    {"above the int range", 'I', "Numbers", "Over", Differs::Overflow},
    {"below the int range", 'I', "Numbers", "Under", Differs::Overflow},
    {"far above the int range", 'I', "Numbers", "Big", Differs::Overflow},
    {"hexadecimal beyond 32 bits", 'I', "Numbers", "HexOver", Differs::Overflow},
};

constexpr int kIntDefault = -99;

struct ProfilePeer : ::testing::Test {
  fs::path work;
  Peer peer;

  void SetUp() override {
    const std::string why = peer.Prepare();
    if (!why.empty())
      GTEST_SKIP() << "No comparison with the platform's profile functions: " << why;
    std::string tmpl = (fs::temp_directory_path() / "orniva-peer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    work = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    if (!work.empty()) fs::remove_all(work, ec);
  }
  fs::path Tricky(const char* name) const {
    std::ofstream(work / name, std::ios::binary) << kTricky;
    return work / name;
  }
};

TEST_F(ProfilePeer, ReadsTheSameExceptUnreadableIntegers) {
  const fs::path file = Tricky("tricky.ini");
  std::vector<Request> requests;
  for (const ReadCase& c : kReads) {
    requests.push_back({c.op, file, c.section, c.key,
                        c.op == 'I' ? std::to_string(kIntDefault) : std::string("<defaut>")});
  }
  const std::vector<std::string> platform = peer.Run(requests, work);
  ASSERT_EQ(platform.size(), requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    const ReadCase& c = kReads[i];
    SCOPED_TRACE(c.name);
    const std::string ours = Ours(requests[i]);
    switch (c.differs) {
      case Differs::No:
        EXPECT_EQ(ours, platform[i]);
        break;
      case Differs::NonNumeric:
        EXPECT_EQ(platform[i], "0");
        EXPECT_EQ(ours, std::to_string(kIntDefault));
        break;
      case Differs::Overflow:
        EXPECT_NE(platform[i], std::to_string(kIntDefault));
        EXPECT_EQ(ours, std::to_string(kIntDefault));
        break;
      case Differs::WineAsciiCase:
        EXPECT_NE(ours, requests[i].argument);
        if (platform[i] != requests[i].argument) EXPECT_EQ(ours, platform[i]);
        break;
    }
  }
}

struct WriteCase {
  const char* name;
  const char* section;
  const char* key;  // null: the section is erased
  const char* value;
};

const WriteCase kWrites[] = {
    {"replace a value", "Prefs", "Plain", "nouvelle"},
    {"replace a spaced key without case", "prefs", "SPACED KEY", "x"},
    {"replace the first of two keys", "Prefs", "Dup", "third"},
    {"new key", "Prefs", "Nouvelle", "oui"},
    {"new section", "Nouvelle Section", "Cle", "v"},
    {"blanks around the value", "Prefs", "Padded", "  padded  "},
    {"quotes around the value", "Prefs", "Quoted2", "\"q\""},
    {"equals sign in the value", "Prefs", "Eq", "a=b"},
    {"empty value", "Prefs", "Vide", ""},
    {"section written with blanks", "Spaced Section", "Inside", "2"},
    {"accented names", "R\xC3\xA9glages", "\xC3\x89toile", "Alta\xC3\xAFr"},
    {"erase a section", "Numbers", nullptr, ""},
    {"line break in the value", "Lignes", "Texte", "un\ndeux"},
};

// Each side writes its copy of the file; then both sides read both copies,
// every section, key list and value, and all four answers agree. The one
// difference is a line break in a value: the platform writes it, so that the
// rest of the value becomes a line of its own; we write a blank instead,
// and a value never starts a line.
TEST_F(ProfilePeer, WritesWhatBothSidesReadBackTheSame) {
  const fs::path platformFile = Tricky("platform.ini"), oursFile = Tricky("ours.ini");
  std::vector<Request> requests;
  for (const WriteCase& w : kWrites) {
    requests.push_back({'W', platformFile, w.section, w.key, w.value});
    SCOPED_TRACE(w.name);
    EXPECT_EQ(Ours({'W', oursFile, w.section, w.key, w.value}), "1");
  }
  const size_t writes = requests.size();
  // The questions asked of each copy: the sections, each one's keys, each
  // key's value.
  IniFile written(oursFile.string());
  ASSERT_EQ(written.Load(), "");
  std::vector<std::pair<std::string, std::string>> names;  // section, key ("" for the list)
  names.emplace_back("", "");
  for (const std::string& section : written.Sections()) {
    if (section == "Lignes") continue;
    names.emplace_back(section, "");
    for (const std::string& key : written.Keys(section)) names.emplace_back(section, key);
  }
  for (const fs::path& file : {platformFile, oursFile}) {
    for (const auto& [section, key] : names) {
      requests.push_back({'S', file, section.empty() ? nullptr : section.c_str(),
                          key.empty() ? nullptr : key.c_str(), "<defaut>"});
    }
  }
  const size_t reads = names.size();
  requests.push_back({'S', platformFile, "Lignes", "Texte", "<defaut>"});
  const std::vector<std::string> platform = peer.Run(requests, work);
  ASSERT_EQ(platform.size(), requests.size());
  for (size_t i = 0; i < writes; ++i) EXPECT_EQ(platform[i], "1") << kWrites[i].name;
  EXPECT_GT(reads, 20u);
  for (size_t i = 0; i < reads; ++i) {
    const Request& onPlatformFile = requests[writes + i];
    const Request& onOursFile = requests[writes + reads + i];
    SCOPED_TRACE("[" + names[i].first + "] " + names[i].second);
    const std::string expected = Ours(onOursFile);
    EXPECT_EQ(platform[writes + i], expected) << "the platform reading its own file";
    EXPECT_EQ(platform[writes + reads + i], expected) << "the platform reading our file";
    EXPECT_EQ(Ours(onPlatformFile), expected) << "we reading the platform's file";
  }
  EXPECT_EQ(platform.back(), "un");
  EXPECT_EQ(written.ReadString("Lignes", "Texte", ""), "un deux");
}

}  // namespace
}  // namespace orniva
