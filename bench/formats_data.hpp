// The data file the saved-formats benchmarks run on: random names of 3 to 20
// letters over the four types, the same file every time.
#pragma once

#include <random>
#include <string>

namespace tally::bench {

inline std::string DataFile(int formats) {
  static const char* const kTypes[] = {"Addition", "Subtraction", "Multiplication", "Division"};
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> letter(0, 51);
  std::uniform_int_distribution<int> length(3, 20);
  std::string text;
  for (int i = 0; i < formats; ++i) {
    std::string name;
    for (int n = length(random); n > 0; --n) {
      const int l = letter(random);
      name += static_cast<char>(l < 26 ? 'A' + l : 'a' + l - 26);
    }
    text += "\"" + name + "\",\"" + kTypes[random() % 4] +
            "\",4,5,2,0,2,1,0,\"10\",\"99\",\"10\",\"99\",\"\",\"\"\r\n";
  }
  return text;
}

}  // namespace tally::bench
