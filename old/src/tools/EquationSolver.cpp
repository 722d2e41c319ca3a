/*
 * Solves linear, quadratic and biquadratic equations typed as text and builds a printable report.
 * The coefficients are checked first, and a bad one ends the work with a message and, where one
 * box is to blame, its index. The arithmetic then runs through one shared FloatSteps, so a failure
 * at any step replaces the whole report at the end.
 */
#include "tools/EquationSolver.h"

#include <cmath>

#include "runtime/NumberText.h"
#include "tools/ToolMath.h"

namespace tools {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// The rule under the equation.
constexpr int kRuleLength = 34;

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
  // An earlier failure is left alone, so the 0 / 0 rule cannot replace its status.
  if (!s.failed() && a == 0 && b == 0) {
    s.take({0, vb::MathStatus::Overflow});
    return 0;
  }
  return s.div(a, b);
}

}  // namespace

SolverOutcome SolveEquation(EquationType type, std::string_view aText, std::string_view bText,
                            std::string_view cText, const SolverTexts& texts) {
  SolverOutcome out;
  out.a = WithoutBlanks(aText);
  out.b = WithoutBlanks(bText);
  out.c = WithoutBlanks(cText);
  const std::string* boxes[3] = {&out.a, &out.b, &out.c};
  // A linear equation ignores the third box, even when it is empty or unreadable.
  const int used = type == EquationType::Linear ? 2 : 3;

  for (int i = 0; i < used; ++i) {
    if (boxes[i]->empty()) {
      out.report = texts.defineVariable + " " + static_cast<char>('a' + i);
      out.focusBox = i;
      out.exclamation = true;
      return out;
    }
  }
  double k[3] = {0, 0, 0};
  bool outOfRange = false;
  for (int i = 0; i < used; ++i) {
    vb::NumberRead read = vb::ReadDouble(*boxes[i]);
    if (read.status == vb::NumberReadStatus::NotANumber) {
      out.report = texts.unexpectedSymbols;
      out.focusBox = i;
      out.selectAll = true;
      out.exclamation = true;
      return out;
    }
    // Noted but not reported yet, so that an unreadable text in a later box takes precedence.
    if (read.status == vb::NumberReadStatus::OutOfRange) outOfRange = true;
    k[i] = read.value;
  }
  if (outOfRange) {
    out.report = texts.overflow;
    out.exclamation = true;
    return out;
  }

  const double a = k[0], b = k[1], c = k[2];
  FloatSteps s;
  std::string r;
  const std::string rule(kRuleLength, '-');
  auto line = [&r](std::string_view text) {
    r += text;
    r += kCrLf;
  };
  // b * b - 4ac, with each step going through s so that an overflow is recorded.
  auto discriminant = [&] { return s.sub(s.mul(b, b), s.mul(s.mul(4, a), c)); };

  switch (type) {
    case EquationType::Linear:
      line(texts.typeLinear);
      line(N(a) + "x + " + N(b) + " = 0");
      line(rule);
      if (a == 0)
        r += "a = 0. No solution.";
      else
        r += "x=" + N(Divide(s, -b, a));
      break;
    case EquationType::Quadratic: {
      line(texts.typeQuadratic);
      line(N(a) + "x^2 + " + N(b) + "x + " + N(c) + " = 0");
      line(rule);
      double d = discriminant();
      line("D=" + N(d));
      // The a = 0 test comes before the divisions by 2a, which would otherwise fail and discard
      // the report.
      if (a == 0) {
        line("a = 0. No solution.");
      } else if (d < 0) {
        line("D < 0, no solution...");
      } else if (d == 0) {
        r += "x=" + N(Divide(s, -b, s.mul(2, a)));
      } else {
        // For x^2 - 3x + 2, D is 1 and the roots are (3 + 1) / 2 = 2 and (3 - 1) / 2 = 1.
        double root = s.sqrt(d);
        line("x1=" + N(Divide(s, s.add(-b, root), s.mul(2, a))));
        r += "x2=" + N(Divide(s, s.sub(-b, root), s.mul(2, a)));
      }
      break;
    }
    case EquationType::Biquadratic: {
      line(texts.typeBiquadratic);
      line(N(a) + "x^4 + " + N(b) + "x^2 + " + N(c) + " = 0");
      line(rule);
      double d = discriminant();
      line("D=" + N(d));
      if (d < 0) {
        line("D < 0. No solution.");
        break;
      }
      double root = s.sqrt(d);
      // Solves for y = x^2. There is no separate a = 0 text here: that case fails in these
      // divisions.
      double y1 = Divide(s, s.sub(-b, root), s.mul(2, a));
      double y2 = Divide(s, s.add(-b, root), s.mul(2, a));
      // Leaves before the signs of invalid quotients are compared; the check after the switch
      // reports the failure.
      if (s.failed()) break;
      if (y1 < 0 && y2 < 0) {
        line("No solution.");
      } else if (y1 >= 0 && y2 >= 0) {
        // x^4 - 5x^2 + 4 gives D = 9, y1 = 1 and y2 = 4, hence the roots 1, -1, 2 and -2.
        double r1 = s.sqrt(y1), r2 = s.sqrt(y2);
        line("x1=" + N(r1) + "; x2=" + N(-r1));
        line("x3=" + N(r2) + "; x4=" + N(-r2));
      } else {
        // With mixed signs one y has real roots: x^4 - 3x^2 - 4 gives y1 = -1 and y2 = 4, hence 2
        // and -2.
        double r1 = s.sqrt(y1 >= 0 ? y1 : y2);
        line("x1=" + N(r1));
        line("x2=" + N(-r1));
      }
      break;
    }
  }
  // Drops the lines gathered in r, including a "D=" line made from a failed step.
  if (s.failed()) {
    out.report = s.status() == vb::MathStatus::Overflow ? texts.overflow : texts.calculationError;
    out.exclamation = true;
    return out;
  }
  out.report = std::move(r);
  return out;
}

}  // namespace tools
