// The six comparison operators of jumpif, each against a smaller, an equal
// and a greater right operand, for integers and for strings, with the
// branch taken checked.
#include <gtest/gtest.h>

#include <functional>

#include "tests/automation/script_rig.h"

namespace orniva {
namespace {

struct Operator {
  const char* text;
  std::function<bool(int)> holds;  // from the sign of left - right
};

TEST(ScriptComparison, EveryOperatorOnIntegersAndStrings) {
  const Operator ops[] = {
      {"<", [](int c) { return c < 0; }},  {"<=", [](int c) { return c <= 0; }},
      {"=", [](int c) { return c == 0; }}, {">=", [](int c) { return c >= 0; }},
      {">", [](int c) { return c > 0; }},  {"<>", [](int c) { return c != 0; }},
  };
  // Left operand 5 (or "m") against 4, 5, 6 (or "l", "m", "n").
  for (const bool strings : {false, true}) {
    for (const Operator& op : ops) {
      for (const int sign : {1, 0, -1}) {
        const std::string right = strings
                                      ? "\"" + std::string(1, static_cast<char>('m' - sign)) + "\""
                                      : std::to_string(5 - sign);
        const std::string script =
            std::string(strings ? "var(a,string)\na := \"m\"\n" : "var(a,integer)\na := 5\n") +
            "jumpif(a" + op.text + right +
            ",oui)\nmessage.show(\"non\")\njump(fin)\n"
            ":oui\nmessage.show(\"oui\")\n:fin\n";
        ScriptRig rig;
        rig.Start(script);
        ASSERT_TRUE(rig.RunToEnd());
        const std::string expected = op.holds(sign) ? "oui" : "non";
        EXPECT_EQ(rig.Messages(), std::vector<std::string>{expected})
            << "a = " << (strings ? "\"m\"" : "5") << ", a " << op.text << " " << right;
      }
    }
  }
}

}  // namespace
}  // namespace orniva
