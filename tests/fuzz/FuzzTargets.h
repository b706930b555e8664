// One input for each fuzz target: the content loader (a scene file with the shipped templates, sprites
// and animations beside it, and the engine files read from text) and the input-file reader. Bad input
// must come back as a message; anything else (a crash, a sanitizer report) is a finding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qffuzz {

// The scene goes to a private content folder whose other folders are the shipped ones.
void fuzzContent(const uint8_t* data, size_t size, const std::string& workDir);
void fuzzInputFile(const uint8_t* data, size_t size);

}  // namespace qffuzz
