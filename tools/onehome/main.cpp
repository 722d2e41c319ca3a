// Checks that each name has one home in the sources: no text of the program, its tools,
// tests, scripts or CMake files spells a name outside the file that holds it.
//
//   orvel-onehome ROOT RULE...
//
// A rule is SCOPES:KIND:NAME[:HOME], where
//   SCOPES  the places looked at, joined by ',': src, tools, tests (the C++ sources below
//           each folder), scripts (the shell scripts below scripts/ and the tree's top),
//           cmake (the CMake files outside tests/);
//   KIND    how NAME is spelled: "text" anywhere in a string, "word" as a whole word
//           (no letter, digit or '_' on either side), "file" as a whole string or after
//           a '/', "string" as a whole string (in scripts and CMake files, where a line is
//           one string, "file" and "string" look for a whole word);
//   HOME    the files (paths from ROOT, joined by ',') allowed to spell it; a KIND "form" rule
//   takes the
//           forms' names from every header's kFormName instead, each at home in the files
//           of its form (its folder, names starting with the form's).
//
// In C++ the strings are the literals, raw ones included, with the adjacent pieces of a
// split literal joined ("Orvel " "Calculator"); comments do not count, and a "//" inside a
// literal starts none. In scripts and CMake files everything outside a comment counts,
// with the quotes taken out. Every string that spells a name is listed, with its file and
// line, and the status is 1; 2 for a command line that cannot be read.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rule {
  std::vector<std::string> scopes;
  std::string kind;
  std::string name;
  std::vector<std::string> homes;
};

// A string of a source and the line it ends on.
struct Piece {
  std::string text;
  int line;
};

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The string literals of a C++ source, adjacent pieces joined.
std::vector<Piece> CppStrings(const std::string& s) {
  std::vector<Piece> pieces;
  int line = 1;
  bool joinable = false;  // only blanks since the last literal ended
  size_t i = 0;
  auto add = [&](std::string text) {
    if (joinable && !pieces.empty()) {
      pieces.back().text += text;
      pieces.back().line = line;
    } else {
      pieces.push_back({std::move(text), line});
    }
    joinable = true;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') ++line;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? s.size() : end + 2;
      line += static_cast<int>(std::count(s.begin() + i, s.begin() + stop, '\n'));
      i = stop;
      continue;
    }
    if (c == '"') {
      // A raw literal: R"delim( ... )delim", its prefix (u8R, LR, ...) already read.
      if (i > 0 && s[i - 1] == 'R') {
        const size_t open = s.find('(', i);
        if (open != std::string::npos) {
          const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
          const size_t end = s.find(close, open);
          const size_t stop = end == std::string::npos ? s.size() : end;
          const std::string text = s.substr(open + 1, stop - open - 1);
          line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
          add(text);
          i = end == std::string::npos ? s.size() : end + close.size();
          continue;
        }
      }
      std::string text;
      size_t j = i + 1;
      for (; j < s.size() && s[j] != '"' && s[j] != '\n'; ++j) {
        if (s[j] == '\\' && j + 1 < s.size()) {
          if (s[j + 1] == '\n') ++line;
          text += s[j];
          ++j;
        }
        text += s[j];
      }
      add(text);
      i = j + 1;
      continue;
    }
    joinable = false;
    if (c == '\'') {
      // A character literal (or a digit separator, which a quote-free run then ends).
      size_t j = i + 1;
      while (j < s.size() && s[j] != '\'' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      i = j + 1;
      continue;
    }
    ++i;
  }
  return pieces;
}

// The lines of a script or CMake file without their comments and quotes.
std::vector<Piece> ScriptLines(const std::string& s) {
  std::vector<Piece> pieces;
  int number = 0;
  for (const std::string& raw : Split(s, '\n')) {
    ++number;
    std::string text;
    char quote = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (quote) {
        if (c == quote) {
          quote = 0;
        } else {
          if (c == '\\' && quote == '"' && i + 1 < raw.size())
            text += raw[++i];
          else
            text += c;
        }
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
        continue;
      }
      if (c == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])) ||
                       raw[i - 1] == '(' || raw[i - 1] == ';')) {
        break;
      }
      text += c;
    }
    pieces.push_back({text, number});
  }
  return pieces;
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool Spells(const std::string& text, std::string kind, const std::string& name, bool cpp) {
  // A script's or CMake file's line is one string: a whole one there is a word.
  if (!cpp && (kind == "string" || kind == "file")) kind = "word";
  if (kind == "string") return text == name;
  if (kind == "file") {
    return text == name || (text.size() > name.size() && text.ends_with(name) &&
                            text[text.size() - name.size() - 1] == '/');
  }
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    if (kind == "text") return true;
    const bool before = at > 0 && IsWordChar(text[at - 1]);
    const bool after = at + name.size() < text.size() && IsWordChar(text[at + name.size()]);
    if (!before && !after) return true;
  }
  return false;
}

bool IsCpp(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".h" || e == ".cpp" || e == ".hpp" || e == ".cc" || e == ".inc";
}
bool IsCMake(const fs::path& p) {
  return p.filename() == "CMakeLists.txt" || p.extension() == ".cmake";
}

// The files of a scope, as paths from the root.
std::vector<std::string> ScopeFiles(const fs::path& root, const std::string& scope) {
  std::vector<std::string> files;
  auto walk = [&](const fs::path& dir, auto keep) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      // Build folders, hidden ones, and the sample trees of the layer checks, which spell
      // names on purpose.
      const bool samples = it->path().parent_path().filename() == "layers" &&
                           it->path().parent_path().parent_path() == root / "tests";
      if (it->is_directory() && (name.starts_with("build") || name.starts_with(".") || samples)) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file() && keep(it->path()))
        files.push_back(fs::relative(it->path(), root).generic_string());
    }
  };
  if (scope == "src" || scope == "tools" || scope == "tests") {
    walk(root / scope, IsCpp);
  } else if (scope == "scripts") {
    walk(root / "scripts", [](const fs::path& p) { return p.extension() == ".sh"; });
    for (const auto& e : fs::directory_iterator(root))
      if (e.is_regular_file() && e.path().extension() == ".sh")
        files.push_back(fs::relative(e.path(), root).generic_string());
  } else if (scope == "cmake") {
    for (const auto& e : fs::directory_iterator(root)) {
      const std::string top = e.path().filename().string();
      if (e.is_regular_file() && IsCMake(e.path())) {
        files.push_back(top);
      } else if (e.is_directory() && top != "tests" && !top.starts_with("build") &&
                 !top.starts_with(".")) {
        walk(e.path(), IsCMake);
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: orvel-onehome ROOT SCOPES:KIND:NAME[:HOME]...\n";
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<Rule> rules;
  for (int a = 2; a < argc; ++a) {
    const std::vector<std::string> f = Split(argv[a], ':');
    if (f.size() < 3 || f.size() > 4) {
      std::cerr << "orvel-onehome: a rule is SCOPES:KIND:NAME[:HOME], not '" << argv[a] << "'\n";
      return 2;
    }
    rules.push_back({Split(f[0], ','), f[1], f[2],
                     f.size() == 4 ? Split(f[3], ',') : std::vector<std::string>{}});
  }
  if (!fs::is_directory(root / "src")) {
    std::cerr << "orvel-onehome: no source tree at '" << root.string() << "'\n";
    return 2;
  }

  // The forms: every header of src/ that gives its class a kFormName.
  struct Form {
    std::string name, dir;
  };
  std::vector<Form> forms;
  const std::regex formName("kFormName = \"([A-Za-z0-9_]+)\"");
  for (const std::string& file : ScopeFiles(root, "src")) {
    if (!file.ends_with(".h")) continue;
    const std::string text = ReadFile(root / file);
    for (std::sregex_iterator m(text.begin(), text.end(), formName), end; m != end; ++m)
      forms.push_back({(*m)[1], fs::path(file).parent_path().generic_string()});
  }

  std::map<std::string, std::vector<Piece>> cache;
  auto strings = [&](const std::string& file) -> const std::vector<Piece>& {
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    const std::string text = ReadFile(root / file);
    return cache[file] = IsCpp(file) ? CppStrings(text) : ScriptLines(text);
  };

  std::vector<std::string> faults;
  size_t looked = 0;
  for (const Rule& rule : rules) {
    for (const std::string& scope : rule.scopes) {
      for (const std::string& file : ScopeFiles(root, scope)) {
        ++looked;
        if (std::find(rule.homes.begin(), rule.homes.end(), file) != rule.homes.end()) continue;
        const fs::path path(file);
        for (const Piece& piece : strings(file)) {
          if (rule.kind == "form") {
            for (const Form& form : forms) {
              if (path.parent_path().generic_string() == form.dir &&
                  path.stem().string().starts_with(form.name)) {
                continue;
              }
              if (piece.text == form.name || piece.text.starts_with(form.name + "."))
                faults.push_back(file + ":" + std::to_string(piece.line) +
                                 ": spells the form name \"" + form.name + "\" (" + form.name +
                                 "::kFormName)");
            }
          } else if (Spells(piece.text, rule.kind, rule.name, IsCpp(path))) {
            faults.push_back(file + ":" + std::to_string(piece.line) + ": spells \"" + rule.name +
                             "\"" +
                             (rule.homes.empty() ? std::string(" (Product.h has it)")
                                                 : " (" + rule.homes.front() + " has it)"));
          }
        }
      }
    }
  }
  if (looked == 0) {
    std::cerr << "orvel-onehome: no file found below " << root.string() << "\n";
    return 2;
  }
  if (!faults.empty()) {
    std::cout << faults.size() << " string(s) spell a name that has its home elsewhere:\n";
    for (const std::string& f : faults) std::cout << "  " << f << "\n";
    return 1;
  }
  std::cout << "No string spells a name away from its home (" << rules.size() << " rules)\n";
  return 0;
}
