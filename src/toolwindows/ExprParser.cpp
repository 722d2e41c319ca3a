#include "toolwindows/ExprParser.h"

#include <array>
#include <vector>

#include "toolwindows/ToolMath.h"

namespace tools {

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The recursive-descent grammar run on an explicit stack of continuations, so that deep
// nesting costs heap memory (bounded by kMaxNesting) rather than machine stack:
//   expression: term { ("+" | "-") term }
//   term:       factor { operator factor }
//   factor:     [sign] ( "(" expression [")"] | function factor | operand )
class Parser {
 public:
  Parser(std::vector<std::string_view> tokens, const ParserRules& rules)
      : tokens_(std::move(tokens)), rules_(rules) {
    advance();
  }

  PostfixText run() {
    enum Goal { kExpression, kTerm, kFactor, kReturn } goal = kExpression;
    std::vector<Frame> frames;
    for (;;) {
      switch (goal) {
        case kExpression:
          frames.push_back({Frame::kExpressionLoop});
          goal = kTerm;
          break;
        case kTerm:
          frames.push_back({Frame::kTermLoop});
          goal = kFactor;
          break;
        case kFactor: {
          bool negative = false;
          if (current_ == "+" || current_ == "-") {
            negative = current_ == "-";
            advance();
          }
          if (current_ == "(") {
            if (++depth_ > kMaxNesting) return fail();
            advance();
            frames.push_back({Frame::kCloseParenthesis, negative});
            goal = kExpression;
          } else if (FindFunction(current_, rules_.functionCount)) {
            if (++depth_ > kMaxNesting) return fail();
            frames.push_back({Frame::kApplyFunction, negative, current_});
            advance();
            goal = kFactor;
          } else {
            append(current_, negative);
            advance();
            goal = kReturn;
          }
          break;
        }
        case kReturn: {
          if (frames.empty()) return PostfixText{std::move(out_), false};
          Frame& f = frames.back();
          switch (f.kind) {
            case Frame::kExpressionLoop:
            case Frame::kTermLoop: {
              const bool expression = f.kind == Frame::kExpressionLoop;
              if (f.pending) append(std::string_view(&f.pending, 1));
              f.pending = '\0';
              if (expression ? (current_ == "+" || current_ == "-") : isTermOperator()) {
                f.pending = current_[0];
                advance();
                // A sum's right operand is a term, a term's a factor.
                goal = expression ? kTerm : kFactor;
              } else {
                frames.pop_back();
              }
              break;
            }
            case Frame::kCloseParenthesis:
              if (current_ == ")") advance();
              --depth_;
              if (f.negative) append(kNegateToken);
              frames.pop_back();
              break;
            case Frame::kApplyFunction:
              --depth_;
              append(f.name, f.negative);
              frames.pop_back();
              break;
          }
          break;
        }
      }
    }
  }

 private:
  struct Frame {
    enum Kind { kExpressionLoop, kTermLoop, kCloseParenthesis, kApplyFunction };
    Frame(Kind k, bool neg = false, std::string_view function = {})
        : kind(k), negative(neg), name(function) {}
    Kind kind;
    bool negative = false;
    char pending = '\0';    // the operator waiting for its right operand
    std::string_view name;  // the function to apply
  };

  PostfixText fail() { return PostfixText{std::move(out_), true}; }

  void advance() { current_ = next_ < tokens_.size() ? tokens_[next_++] : std::string_view(); }

  void append(std::string_view token, bool negative = false) {
    if (negative) out_ += '-';
    out_ += token;
    out_ += ' ';
  }

  bool isTermOperator() const {
    return current_.size() == 1 && rules_.termOperators.find(current_[0]) != std::string_view::npos;
  }

  std::vector<std::string_view> tokens_;
  const ParserRules& rules_;
  size_t next_ = 0;
  std::string_view current_;
  std::string out_;
  int depth_ = 0;
};

}  // namespace

bool Scanner::next(std::string& token, char& delimiter) {
  token.clear();
  delimiter = '\0';
  if (pos_ >= text_.size()) return false;
  bool inside = false, finished = false;
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (delimiters_.find(c) != std::string_view::npos) {
      ++pos_;
      delimiter = c;
      return true;
    }
    if (c == ' ') {
      ++pos_;
      if (inside) finished = true;
      continue;
    }
    if (finished) return true;  // the character starts the next step
    token += Lower(c);
    inside = true;
    ++pos_;
  }
  return true;
}

PostfixText BuildPostfix(std::string_view expression, const ParserRules& rules) {
  // The tokenizer's first pass with the delimiters (compared as typed), then its second
  // with blanks alone, give every run of characters that are neither blanks nor
  // delimiters as one token and every delimiter as another, in lower case: views of the
  // text in lower case, made in one walk.
  std::string lower(expression);
  for (char& c : lower) c = Lower(c);
  std::array<bool, 256> delimiter{};
  for (char c : rules.delimiters) delimiter[static_cast<unsigned char>(c)] = true;
  const auto isDelimiter = [&](size_t i) {
    return delimiter[static_cast<unsigned char>(expression[i])];
  };
  std::vector<std::string_view> tokens;
  // (No more tokens than characters: one allocation, its pages touched as they fill.)
  tokens.reserve(lower.size());
  const std::string_view text = lower;
  for (size_t i = 0; i < text.size();) {
    if (isDelimiter(i)) {
      tokens.push_back(text.substr(i++, 1));
    } else if (text[i] == ' ') {
      ++i;
    } else {
      const size_t start = i;
      while (i < text.size() && text[i] != ' ' && !isDelimiter(i)) ++i;
      tokens.push_back(text.substr(start, i - start));
    }
  }
  return Parser(std::move(tokens), rules).run();
}

namespace {

// Knuth-Morris-Pratt over the texts read forwards or backwards: the first match found
// is the first or the last occurrence. Returns the offset of the match's first byte in
// the direction read.
size_t SearchIgnoringCase(std::string_view text, std::string_view token, bool backwards) {
  const size_t n = text.size(), m = token.size();
  if (m == 0) return 0;
  if (m > n) return std::string_view::npos;
  auto pat = [&](size_t i) { return Lower(token[backwards ? m - 1 - i : i]); };
  std::vector<size_t> fail(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && pat(i) != pat(k)) k = fail[k - 1];
    if (pat(i) == pat(k)) ++k;
    fail[i] = k;
  }
  for (size_t i = 0, k = 0; i < n; ++i) {
    char c = Lower(text[backwards ? n - 1 - i : i]);
    while (k > 0 && c != pat(k)) k = fail[k - 1];
    if (c == pat(k)) ++k;
    if (k == m) return backwards ? n - 1 - i : i + 1 - m;
  }
  return std::string_view::npos;
}

}  // namespace

size_t FindLastIgnoringCase(std::string_view text, std::string_view token) {
  if (token.empty()) return std::string_view::npos;
  return SearchIgnoringCase(text, token, true);
}

size_t FindFirstIgnoringCase(std::string_view text, std::string_view token) {
  return SearchIgnoringCase(text, token, false);
}

}  // namespace tools
