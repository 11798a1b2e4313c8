#pragma once
// Large synthetic projects for the benchmarks: objects with distribution blocks, fuses and RCDs,
// and measurement items with result lines and function records of realistic size under them.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/project.h"

namespace kor::bench {

struct GeneratorOptions {
    int measurements = 50000;
    int objects = 4;
    int blocksPerObject = 5;
    int fusesPerBlock = 12;
    int rcdsPerBlock = 3;
    uint32_t seed = 1;
};

// Every structure item of the options, the measurements spread over the fuses and RCDs.
core::Project generateProject(const GeneratorOptions& options);

// Generates a project of that many measurements and saves it as file; false (with the reason
// in error) when it cannot be written.
bool writeGeneratedProject(const std::filesystem::path& file, int measurements, std::string* error = nullptr);

}  // namespace kor::bench
