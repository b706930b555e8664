// A small well-formedness pass for the SVG sprites: one root element, every tag closed in order, quoted
// attributes, comments, CDATA and processing instructions closed. A truncated file fails it.
#pragma once
#include <string>

namespace qf {

// Empty when `text` is well-formed XML; else what is wrong and the line.
std::string xmlProblem(const std::string& text);

}  // namespace qf
