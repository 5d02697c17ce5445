#pragma once

#include <vector>

#include "Dsp.h"
#include "Random.h"

namespace soundgen {

/// One-shot renderings of the songs' instruments. Each returns a mono buffer starting at the note's
/// onset; the song mixes it in with a gain and a pan.
namespace instruments {

Buffer kick();
Buffer snare(Random& random);
Buffer hat(Random& random, bool open);
/// A cluster of small jingles: the winter percussion.
Buffer sleighBells(Random& random);
Buffer bass(double midiNote, double seconds);
/// A soft chord of detuned saws.
Buffer pad(const std::vector<double>& midiNotes, double seconds);
/// A glockenspiel-like bell with inharmonic partials.
Buffer bell(double midiNote, double seconds);
Buffer pluck(double midiNote, double seconds);
/// A square-ish lead with vibrato.
Buffer lead(double midiNote, double seconds);

}  // namespace instruments
}  // namespace soundgen
