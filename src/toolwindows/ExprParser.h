// The tokenizer and the infix-to-postfix translation shared by the expression
// calculator's evaluator and the grapher's evaluator.
//
// Postfix texts hold tokens each followed by one blank. An operand or a function name
// negated by a sign carries a leading "-"; a negated parenthesised expression is
// followed by the token kNegateToken, which no typed text can produce because "(" always
// splits tokens.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// How deep parentheses and function arguments may nest. The parser keeps its pending
// rules on the heap, not on the machine stack; the limit bounds that memory and lies far
// above any expression the 2009-value stack can evaluate (each open level of a sum keeps
// one value on it).
constexpr int kMaxNesting = 5000;

constexpr std::string_view kNegateToken = "(-)";

// One pass of the tokenizer over a text: delimiters end a token and are returned with
// it, blanks separate tokens, every other character is a token character taken in lower
// case.
class Scanner {
 public:
  Scanner(std::string_view text, std::string_view delimiters)
      : text_(text), delimiters_(delimiters) {}

  // One step. False when the step starts at the end of the text. Otherwise token holds
  // the token collected (possibly empty) and delimiter the delimiter that ended it, or
  // '\0' when none did.
  bool next(std::string& token, char& delimiter);

 private:
  std::string_view text_;
  std::string_view delimiters_;
  size_t pos_ = 0;
};

struct ParserRules {
  std::string_view delimiters;     // first-pass delimiters, compared as typed
  std::string_view termOperators;  // one-character operators of the multiplicative level
  int functionCount;               // how many entries of the function table are known
};

struct PostfixText {
  std::string postfix;
  bool tooDeep = false;  // the nesting limit was passed; the postfix is incomplete
};

PostfixText BuildPostfix(std::string_view expression, const ParserRules& rules);

// Where a token stands in a text: the byte offset of its last occurrence, compared
// without regard to ASCII case, or npos. Linear in the lengths of both.
size_t FindLastIgnoringCase(std::string_view text, std::string_view token);
// The byte offset of the first occurrence, compared without regard to ASCII case, or
// npos; an empty token is found at 0. Linear in the lengths of both.
size_t FindFirstIgnoringCase(std::string_view text, std::string_view token);

// A fixed stack of Doubles: a push onto a full stack is dropped, a pop from an empty
// stack gives 0.
class ValueStack {
 public:
  static constexpr int kCapacity = 2009;

  void push(double v) {
    if (count_ < kCapacity) values_[count_++] = v;
  }
  double pop() { return count_ > 0 ? values_[--count_] : 0.0; }
  void clear() { count_ = 0; }

 private:
  double values_[kCapacity];
  int count_ = 0;
};

}  // namespace tools
