/*
 * Gives tests the records of one kind from a shared data file. read_contract turns each matching
 * line into a ContractRecord whose values stay text, and callers convert them on demand with
 * number or from_hex. An unopenable file, an absent field and a kind without records all throw.
 */
#pragma once

// Reads tests/data/hash-contract.txt: one record a line, a kind word and then
// name=value fields separated by spaces; '#' starts a comment line.

#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelk::test_support {

struct ContractRecord {
  std::string kind;
  std::map<std::string, std::string> fields;
  int line = 0;

  const std::string& at(const std::string& name) const {
    auto it = fields.find(name);
    if (it == fields.end()) throw std::runtime_error("line " + std::to_string(line) + ": no field " + name);
    return it->second;
  }
  // Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8 and "10" gives 10.
  std::uint64_t number(const std::string& name) const { return std::stoull(at(name), nullptr, 0); }
};

inline std::vector<ContractRecord> read_contract(const std::string& kind) {
  const std::string path = std::string(ZELK_TEST_DATA_DIR) + "/hash-contract.txt";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<ContractRecord> records;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (text.empty() || text[0] == '#') continue;
    ContractRecord record;
    record.line = line;
    std::size_t pos = text.find(' ');
    record.kind = text.substr(0, pos);
    // Other kinds are skipped before their fields are parsed, so only the requested kind can raise
    // the bad field error.
    if (record.kind != kind) continue;
    while (pos != std::string::npos) {
      const std::size_t start = pos + 1;
      pos = text.find(' ', start);
      const std::string field = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
      // Doubled or trailing spaces give empty fields; after a trailing one pos is npos, which ends
      // the loop.
      if (field.empty()) continue;
      const std::size_t eq = field.find('=');
      if (eq == std::string::npos) throw std::runtime_error("line " + std::to_string(line) + ": bad field " + field);
      // The first '=' splits, so a value may contain more of them; a repeated name keeps its last
      // value.
      record.fields[field.substr(0, eq)] = field.substr(eq + 1);
    }
    records.push_back(std::move(record));
  }
  if (records.empty()) throw std::runtime_error("no " + kind + " records in " + path);
  return records;
}

inline std::vector<std::uint8_t> from_hex(const std::string& hex) {
  if (hex.size() % 2 != 0) throw std::runtime_error("odd hex length: " + hex);
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace zelk::test_support
