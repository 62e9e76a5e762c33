// The software GF1: the synthesizer chip of the Gravis UltraSound, as far as
// the music player drives it. A port device at the card's base (ports
// base+0x000..0x00F and base+0x100..0x10F) and the sound source of the
// virtual PC.
//
// What it does:
// - card memory of up to 1 MiB of signed 8-bit samples, written and read a
//   byte at a time through registers 0x43/0x44 and port +0x107;
// - 32 voices, of which the first (register 0x0E AND 31) + 1 (at least 14)
//   are active; the chip runs at 617,400 / active voices frames a second;
// - a running voice advances by frequency word / 1024 samples per chip frame,
//   forwards, from its current address; reaching the end address it jumps
//   back to the start (loop) address when loop mode (control bit 3) is on,
//   or stops;
// - the logarithmic volume word (bits 15-12 exponent, 11-4 mantissa) as a
//   linear gain, pan 0 (left) to 15 (right) with a constant-power law;
// - linear interpolation between samples, evaluated at the host's output
//   rate; floating-point mix, added to the host's buffer.
// Volume ramps are kept as registers but do not run: the player always stops
// a ramp right after starting it. 16-bit, backward and bidirectional voice
// modes are not used by the player and play as forward 8-bit voices.
#pragma once
#include <array>
#include <mutex>

#include "platform/gf1_mix.h"
#include "platform/ports.h"
#include "platform/sound.h"
#include "platform/types.h"
#include "platform/zeroed_buffer.h"

constexpr dword GF1_MAX_MEMORY = 1u << 20;
constexpr int GF1_VOICES = 32;
constexpr double GF1_CLOCK = 617400.0;  // chip frames a second x active voices
// Output level of one voice at full volume word and full-scale sample.
constexpr float GF1_OUTPUT_GAIN = 0.5f;
constexpr int MIX_BLOCK = 256;  // frames mixed a voice at a time

struct Gf1Voice {
    byte control = 3;                                  // reg 0x00: bit 0 stopped, bit 1 stop, bit 3 loop
    word frequency = 0;                                // reg 0x01
    dword start_hi = 0, start_lo = 0;                  // regs 0x02/0x03 as written
    dword end_hi = 0, end_lo = 0;                      // regs 0x04/0x05 as written
    byte ramp_rate = 0, ramp_start = 0, ramp_end = 0;  // regs 0x06-0x08
    word volume = 0;                                   // reg 0x09
    byte pan = 7;                                      // reg 0x0C
    byte ramp_control = 3;                             // reg 0x0D
    // Current address: 20-bit sample address in bits 51..32, fraction below.
    std::uint64_t position = 0;
};

class Gf1 final : public PortDevice, public SoundSource {
  public:
    explicit Gf1(dword memory_bytes = GF1_MAX_MEMORY);

    // Ports as offsets from the base: 0x000-0x00F and 0x100-0x10F.
    void attach(word base);
    void detach();
    word base() const { return base_; }

    void write8(word port, byte value) override;
    byte read8(word port) override;
    void write16(word port, word value) override;
    word read16(word port) override;
    // Takes the card's lock once for the whole run.
    void write_run(const PortWrite* writes, std::size_t count) override;

    void render(float* out, int frames, int rate) override;
    // Voices end up exactly where render would leave them (positions, loops,
    // ends); nothing is mixed.
    void advance(int frames, int rate) override;

    // Power-on state: memory cleared, every voice stopped, chip in reset.
    void power_on();
    void set_installed_memory(dword bytes);

    // Inspection (tests, tools). Not for the show's code, which uses ports.
    byte memory_byte(dword address) const { return static_cast<byte>(memory_[address & (GF1_MAX_MEMORY - 1)]); }
    Gf1Voice voice(int v) const;
    int active_voices() const;
    double chip_rate() const { return GF1_CLOCK / active_voices(); }
    bool output_enabled() const;
    // The linear gain of a volume word.
    static double volume_gain(word volume);
    // Start/end addresses as the 20-bit address with 9 fraction bits, from the
    // register pair (first register, second register).
    static dword register_address(dword first, dword second);

  private:
    // The port writes themselves: with the lock held, or without it where
    // port_side_only says mixing reads nothing they touch.
    void write8_locked(word port, byte value);
    void write16_locked(word port, word value);
    void write_register(byte reg, word value);
    word read_register(byte reg);
    bool is_16bit(byte reg) const;
    // Whether mixing reads what register `reg` holds: only those are written
    // under the lock.
    static bool mixer_reads(byte reg);
    // Whether a write to the port at `offset` from the base touches nothing
    // mixing reads.
    bool port_side_only(word offset) const;
    // Writes a byte of card memory (and the taps that read it).
    void store(dword address, sbyte value);
    // The voice's next `frames` samples (at most: fewer when it stops), its
    // position moved on; returns how many.
    int voice_samples(Gf1Voice& v, float* samples, int frames, std::uint64_t step);
    // Left and right gain of the voice (0 with the line out off).
    void voice_gains(int number, float* left, float* right);
    void advance_voice(Gf1Voice& v, int frames, std::uint64_t step);
    // voice_step of voice `number`, worked out again only when it changes.
    std::uint64_t step_of(int number, int rate);
    // Brings the taps of the bytes written since up to date.
    void refresh_taps();
    // Position increment per output frame at `rate`, 32 fraction bits.
    std::uint64_t voice_step(const Gf1Voice& v, int rate) const;

    mutable std::mutex lock_;
    ZeroedBuffer<sbyte> memory_{GF1_MAX_MEMORY};
    ZeroedBuffer<Gf1Tap> taps_{GF1_MAX_MEMORY};             // memory_ as the interpolation reads it
    dword written_low_ = GF1_MAX_MEMORY, written_end_ = 0;  // memory_ written since power-on
    dword stale_low_ = GF1_MAX_MEMORY, stale_end_ = 0;      // and since the taps were made
    dword installed_;
    std::array<Gf1Voice, GF1_VOICES> voices_{};
    // Each voice's gains as last worked out, and what they were worked out from.
    struct Gains {
        bool known = false;
        word volume = 0;
        byte pan = 0;
        bool enabled = false;
        float left = 0.0f, right = 0.0f;
    };
    std::array<Gains, GF1_VOICES> gains_{};
    struct Step {
        bool known = false;
        word frequency = 0;
        int active = 0, rate = 0;
        std::uint64_t value = 0;
    };
    std::array<Step, GF1_VOICES> steps_{};
    word base_ = 0;
    bool attached_ = false;
    byte mix_control_ = 3;
    byte voice_select_ = 0;
    byte register_select_ = 0;
    byte data_low_ = 0;       // latched low byte of a 16-bit register write
    byte active_reg_ = 0xCD;  // reg 0x0E
    byte reset_ = 0;          // reg 0x4C
    byte dma_control_ = 0, timer_control_ = 0, sampling_control_ = 0;
    dword dram_address_ = 0;  // regs 0x43 (bits 15-0) and 0x44 (bits 19-16)
    byte midi_control_ = 0;
};

// The card of the virtual PC: installs it at `base` (ports and sound source),
// replacing an earlier installation; its memory and voices start at power-on.
// A card may carry less than the full 1 MiB (256, 512 or 768 KiB).
void gf1_install(word base, dword memory_bytes = GF1_MAX_MEMORY);
void gf1_remove();
// Where the virtual PC's card sits after machine_reset (0x220 unless set).
void gf1_set_default_base(word base);
word gf1_default_base();
Gf1* gf1_card();  // nullptr when none is installed
