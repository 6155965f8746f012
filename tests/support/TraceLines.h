#pragma once

#include <initializer_list>
#include <string>
#include <vector>

/// Reading what a run of the game binary wrote with --trace: one JSON object a line.
namespace tracelines {

/// The text split at newlines.
std::vector<std::string> lines(const std::string& text);
/// The lines of `text` that hold `needle`.
std::vector<std::string> linesWith(const std::string& text, const std::string& needle);
/// True when `line` holds `part`.
bool has(const std::string& line, const std::string& part);
/// True when any of `lines` holds `part`.
bool anyHas(const std::vector<std::string>& lines, const std::string& part);
/// The index of the first line at or after `from` holding every part; -1 when none does.
long findFrom(const std::vector<std::string>& trace, long from, std::initializer_list<std::string> parts);
/// The value of field `name` of a trace line as written (a string without its quotes); "" when absent.
std::string field(const std::string& line, const std::string& name);

}  // namespace tracelines
