/*
 * Solves the three equation types and words either the answer or a message. SolveEquation strips
 * the blanks, has the needed texts read into numbers and hands them to one solver, which writes
 * its lines into a Report while its sums, products, divisions and roots go through one shared
 * FloatSteps. A solver need not stop at a failed step: SolveEquation asks the FloatSteps after the
 * solver returns and puts a message in place of whatever was written.
 */
#include "toolwindows/EquationSolver.h"

#include <cmath>

#include "runtime/NumberText.h"
#include "toolwindows/ToolMath.h"

namespace tools {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// The rule under the equation.
constexpr int kRuleLength = 34;

// Takes out spaces anywhere, also between digits; tabs and other characters stay for the number
// reader to judge.
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch != ' ') out += ch;
  return out;
}

std::string N(double v) {
  return vb::DoubleToText(v);
}

// The solver's division: 0 / 0 counts as an overflow (an undefined quotient), any other
// division by zero as a calculation error.
double Divide(FloatSteps& s, double a, double b) {
  // An earlier failure is asked about first, so that a 0 / 0 met after it does not hand s a second
  // status.
  if (!s.failed() && a == 0 && b == 0) {
    s.take({0, vb::MathStatus::Overflow});
    return 0;
  }
  return s.div(a, b);
}

// The report as it is written, line by line.
struct Report {
  std::string text;
  void line(std::string_view t) {
    text += t;
    text += kCrLf;
  }
};

// The equation's heading: its type, the equation and the rule under it.
void Heading(Report& r, std::string_view type, const std::string& equation) {
  r.line(type);
  r.line(equation);
  r.line(std::string(kRuleLength, '-'));
}

double Discriminant(FloatSteps& s, double a, double b, double c) {
  return s.sub(s.mul(b, b), s.mul(s.mul(4, a), c));
}

void SolveLinear(Report& r, FloatSteps& s, double a, double b, const SolverTexts& texts) {
  Heading(r, texts.typeLinear, N(a) + "x + " + N(b) + " = 0");
  if (a == 0)
    r.text += "a = 0. No solution.";
  else
    r.text += "x=" + N(Divide(s, -b, a));
}

// With 1, -3 and 2 the discriminant is 9 - 8 = 1, so x1 = (3 + 1) / 2 = 2 and x2 = (3 - 1) / 2 =
// 1. The D line is written before a is tested, so it also appears for a = 0.
void SolveQuadratic(Report& r, FloatSteps& s, double a, double b, double c,
                    const SolverTexts& texts) {
  Heading(r, texts.typeQuadratic, N(a) + "x^2 + " + N(b) + "x + " + N(c) + " = 0");
  double d = Discriminant(s, a, b, c);
  r.line("D=" + N(d));
  if (a == 0) {
    r.line("a = 0. No solution.");
  } else if (d < 0) {
    r.line("D < 0, no solution...");
  } else if (d == 0) {
    r.text += "x=" + N(Divide(s, -b, s.mul(2, a)));
  } else {
    double root = s.sqrt(d);
    r.line("x1=" + N(Divide(s, s.add(-b, root), s.mul(2, a))));
    r.text += "x2=" + N(Divide(s, s.sub(-b, root), s.mul(2, a)));
  }
}

// Solves for y = x^2, then takes both roots of each y that is not negative. With 1, -5 and 4, D is
// 9, y1 is 1 and y2 is 4, which gives 1, -1, 2 and -2.
void SolveBiquadratic(Report& r, FloatSteps& s, double a, double b, double c,
                      const SolverTexts& texts) {
  Heading(r, texts.typeBiquadratic, N(a) + "x^4 + " + N(b) + "x^2 + " + N(c) + " = 0");
  double d = Discriminant(s, a, b, c);
  r.line("D=" + N(d));
  if (d < 0) {
    r.line("D < 0. No solution.");
    return;
  }
  double root = s.sqrt(d);
  // a = 0 ends here: the divisor 2a is 0 and Divide fails the step, as an overflow for b = 0 and
  // as a calculation error for b = 5 (-10 / 0).
  double y1 = Divide(s, s.sub(-b, root), s.mul(2, a));
  double y2 = Divide(s, s.add(-b, root), s.mul(2, a));
  if (s.failed()) return;
  if (y1 < 0 && y2 < 0) {
    r.line("No solution.");
  } else if (y1 >= 0 && y2 >= 0) {
    double r1 = s.sqrt(y1), r2 = s.sqrt(y2);
    r.line("x1=" + N(r1) + "; x2=" + N(-r1));
    r.line("x3=" + N(r2) + "; x4=" + N(-r2));
  } else {
    // Just one y is usable, and the sign of a decides which: 1, 3 and -4 give y1 = -4 and y2 = 1,
    // so x is 1 and -1.
    double r1 = s.sqrt(y1 >= 0 ? y1 : y2);
    r.line("x1=" + N(r1));
    r.line("x2=" + N(-r1));
  }
}

// Reads the used coefficient boxes into k; false with the message case in out when one
// is empty, is no number or is out of range.
bool ReadCoefficients(SolverOutcome& out, int used, const SolverTexts& texts, double k[3]) {
  const std::string* boxes[3] = {&out.a, &out.b, &out.c};
  // Empty boxes are looked for in a pass of their own, so an empty b is reported even when a is
  // unreadable.
  for (int i = 0; i < used; ++i) {
    if (boxes[i]->empty()) {
      out.report = texts.defineVariable + " " + static_cast<char>('a' + i);
      out.focusBox = i;
      out.exclamation = true;
      return false;
    }
  }
  // Only remembered during the loop, so that an unreadable text in a later box takes precedence
  // over the overflow message.
  bool outOfRange = false;
  for (int i = 0; i < used; ++i) {
    vb::NumberRead read = vb::ReadDouble(*boxes[i]);
    if (read.status == vb::NumberReadStatus::NotANumber) {
      out.report = texts.unexpectedSymbols;
      out.focusBox = i;
      out.selectAll = true;
      out.exclamation = true;
      return false;
    }
    if (read.status == vb::NumberReadStatus::OutOfRange) outOfRange = true;
    k[i] = read.value;
  }
  if (outOfRange) {
    out.report = texts.overflow;
    out.exclamation = true;
    return false;
  }
  return true;
}

}  // namespace

SolverOutcome SolveEquation(EquationType type, std::string_view aText, std::string_view bText,
                            std::string_view cText, const SolverTexts& texts) {
  SolverOutcome out;
  out.a = WithoutBlanks(aText);
  out.b = WithoutBlanks(bText);
  out.c = WithoutBlanks(cText);
  double k[3] = {0, 0, 0};
  if (!ReadCoefficients(out, type == EquationType::Linear ? 2 : 3, texts, k)) return out;

  const double a = k[0], b = k[1], c = k[2];
  FloatSteps s;
  Report r;
  switch (type) {
    case EquationType::Linear:
      SolveLinear(r, s, a, b, texts);
      break;
    case EquationType::Quadratic:
      SolveQuadratic(r, s, a, b, c, texts);
      break;
    case EquationType::Biquadratic:
      SolveBiquadratic(r, s, a, b, c, texts);
      break;
  }
  if (s.failed()) {
    out.report = s.status() == vb::MathStatus::Overflow ? texts.overflow : texts.calculationError;
    out.exclamation = true;
    return out;
  }
  out.report = std::move(r.text);
  return out;
}

}  // namespace tools
