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
/// A drawbar organ: a few sine partials, no decay.
Buffer organ(double midiNote, double seconds);
/// A breathy flute: a near-sine with a little noise and a slow vibrato.
Buffer flute(double midiNote, double seconds);
/// A brassy sawtooth whose filter opens at the attack.
Buffer brass(double midiNote, double seconds);
/// A tom-tom at `frequency` Hz, for fills.
Buffer tom(double frequency);
/// A hand clap: a few quick noise bursts.
Buffer clap(Random& random);

}  // namespace instruments
}  // namespace soundgen
