#pragma once

namespace engine {

/// Where the lines of a label sit across its width.
enum class TextHAlignment { Left, Center, Right };

/// Where a label's block of lines sits in a box taller than the text.
enum class TextVAlignment { Top, Center, Bottom };

}  // namespace engine
