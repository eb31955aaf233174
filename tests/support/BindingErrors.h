#pragma once
// The lines a run logged because a template could not be bound: a node the
// binding helper did not find or found of another kind, and a page or popup
// that has no template at all. A test expects none, and a failure lists them.

#include <string>
#include <vector>

#include "platform/log/Log.h"

inline std::vector<std::string> BindingErrors(const MemoryLog& log) {
    std::vector<std::string> found;
    for (const auto& line : log.lines)
        if (line.text.starts_with("Binding:") || line.text.starts_with("No template for")) found.push_back(line.text);
    return found;
}
