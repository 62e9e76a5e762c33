#include "platform/gf1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/checked_range.h"
#include "platform/gf1_mix.h"

namespace {

constexpr dword ADDRESS_MASK = GF1_MAX_MEMORY - 1;
constexpr double TWO_POW_32 = 4294967296.0;

// A register pair's 29-bit value (address << 9 | 9 fraction bits) as a
// position with 32 fraction bits.
std::uint64_t pair_position(dword first, dword second) {
    return static_cast<std::uint64_t>(Gf1::register_address(first, second)) << 23;
}

}  // namespace

Gf1::Gf1(dword memory_bytes) : installed_(std::min(memory_bytes, GF1_MAX_MEMORY)) { power_on(); }

void Gf1::power_on() {
    std::lock_guard<std::mutex> g(lock_);
    // Only what was written since is not zero.
    if (written_low_ < written_end_) {
        std::fill(memory_.data() + written_low_, memory_.data() + written_end_, 0);
        std::fill(taps_.data() + (written_low_ > 0 ? written_low_ - 1 : 0), taps_.data() + written_end_, Gf1Tap{});
    }
    written_low_ = stale_low_ = GF1_MAX_MEMORY;
    written_end_ = stale_end_ = 0;
    voices_.fill(Gf1Voice{});
    gains_.fill(Gains{});
    steps_.fill(Step{});
    mix_control_ = 3;
    voice_select_ = 0;
    register_select_ = 0;
    data_low_ = 0;
    active_reg_ = 0xCD;
    reset_ = 0;
    dma_control_ = timer_control_ = sampling_control_ = 0;
    dram_address_ = 0;
    midi_control_ = 0;
}

void Gf1::set_installed_memory(dword bytes) {
    std::lock_guard<std::mutex> g(lock_);
    installed_ = std::min(bytes, GF1_MAX_MEMORY);
}

void Gf1::attach(word base) {
    detach();
    base_ = base;
    port_attach(base, static_cast<word>(base + 0x00F), this);
    port_attach(static_cast<word>(base + 0x100), static_cast<word>(base + 0x10F), this);
    attached_ = true;
}

void Gf1::detach() {
    if (attached_) port_detach(this);
    attached_ = false;
}

dword Gf1::register_address(dword first, dword second) { return (first & 0x1FFF) << 16 | (second & 0xFFFF); }

double Gf1::volume_gain(word volume) {
    const int exponent = volume >> 12;
    const int mantissa = (volume >> 4) & 0xFF;
    return std::ldexp(256.0 + mantissa, exponent - 24);
}

int Gf1::active_voices() const { return std::max(14, (active_reg_ & 31) + 1); }

bool Gf1::output_enabled() const { return (reset_ & 3) == 3 && !(mix_control_ & 2); }

Gf1Voice Gf1::voice(int v) const {
    std::lock_guard<std::mutex> g(lock_);
    return voices_[static_cast<std::size_t>(v & 31)];
}

bool Gf1::is_16bit(byte reg) const {
    switch (reg & 0x7F) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x42:
    case 0x43: return true;
    default: return false;
    }
}

bool Gf1::mixer_reads(byte reg) {
    // The voices, the number of active voices and the reset register. The
    // DMA, DRAM address, timer and sampling registers are the port side's.
    return reg <= 0x0E || reg == 0x4C;
}

void Gf1::write_register(byte reg, word value) {
    Gf1Voice& v = voices_[voice_select_];
    const byte b = static_cast<byte>(value);
    switch (reg) {
    case 0x00: v.control = b; break;
    case 0x01: v.frequency = value; break;
    case 0x02: v.start_hi = value; break;
    case 0x03: v.start_lo = value; break;
    case 0x04: v.end_hi = value; break;
    case 0x05: v.end_lo = value; break;
    case 0x06: v.ramp_rate = b; break;
    case 0x07: v.ramp_start = b; break;
    case 0x08: v.ramp_end = b; break;
    case 0x09: v.volume = value; break;
    case 0x0A: {
        const dword lo = static_cast<dword>(v.position >> 23) & 0xFFFF;
        v.position = pair_position(value, lo);
        break;
    }
    case 0x0B: {
        const dword hi = static_cast<dword>(v.position >> 39) & 0x1FFF;
        v.position = pair_position(hi, value);
        break;
    }
    case 0x0C: v.pan = b & 15; break;
    case 0x0D: v.ramp_control = b; break;
    case 0x0E: active_reg_ = b; break;
    case 0x41: dma_control_ = b; break;
    case 0x43: dram_address_ = (dram_address_ & 0xF0000) | value; break;
    case 0x44: dram_address_ = (dram_address_ & 0xFFFF) | static_cast<dword>(b & 0x0F) << 16; break;
    case 0x45: timer_control_ = b; break;
    case 0x49: sampling_control_ = b; break;
    case 0x4C:
        if (!(b & 1)) {  // master reset: every voice and ramp stops
            for (Gf1Voice& each : voices_) {
                each.control = 3;
                each.ramp_control = 3;
            }
        }
        reset_ = b;
        break;
    default: break;
    }
}

word Gf1::read_register(byte reg) {
    const Gf1Voice& v = voices_[voice_select_];
    switch (reg) {
    case 0x80: return v.control;
    case 0x81: return v.frequency;
    case 0x82: return static_cast<word>(v.start_hi);
    case 0x83: return static_cast<word>(v.start_lo);
    case 0x84: return static_cast<word>(v.end_hi);
    case 0x85: return static_cast<word>(v.end_lo);
    case 0x86: return v.ramp_rate;
    case 0x87: return v.ramp_start;
    case 0x88: return v.ramp_end;
    case 0x89: return v.volume;
    case 0x8A: return static_cast<word>((v.position >> 39) & 0x1FFF);
    case 0x8B: return static_cast<word>((v.position >> 23) & 0xFFFF);
    case 0x8C: return v.pan;
    case 0x8D: return v.ramp_control;
    case 0x8E: return active_reg_;
    case 0x8F: return static_cast<word>(0xE0 | voice_select_);  // no voice interrupt pending
    case 0x41: return 0;                                        // reading clears the DMA interrupt; none is pending
    case 0x49: return 0;                                        // likewise the sampling interrupt
    case 0x43: return static_cast<word>(dram_address_ & 0xFFFF);
    case 0x44: return static_cast<word>(dram_address_ >> 16);
    case 0x4C: return reset_;
    default: return 0;
    }
}

void Gf1::write8(word port, byte value) {
    if (port_side_only(static_cast<word>(port - base_))) {
        write8_locked(port, value);
        return;
    }
    std::lock_guard<std::mutex> g(lock_);
    write8_locked(port, value);
}

bool Gf1::port_side_only(word offset) const {
    // The selects, the data latch and the registers mixing never reads (see
    // mixer_reads) belong to the port side alone: they need no lock.
    switch (offset) {
    case 0x100:
    case 0x102:
    case 0x103:
    case 0x104: return true;
    case 0x105: return !mixer_reads(register_select_);
    default: return false;
    }
}

void Gf1::write8_locked(word port, byte value) {
    switch (static_cast<word>(port - base_)) {
    case 0x000: mix_control_ = value; break;
    case 0x100: midi_control_ = value; break;
    case 0x102: voice_select_ = value & 31; break;
    case 0x103: register_select_ = value; break;
    case 0x104: data_low_ = value; break;
    case 0x105:
        if (is_16bit(register_select_))
            write_register(register_select_, static_cast<word>(data_low_ | value << 8));
        else
            write_register(register_select_, value);
        break;
    case 0x107:
        if (dram_address_ < installed_) store(dram_address_, static_cast<sbyte>(value));
        break;
    default: break;
    }
}

byte Gf1::read8(word port) {
    const word offset = static_cast<word>(port - base_);
    // Card memory, like the selects, is only ever written from the port side:
    // reading it needs no lock either.
    switch (offset) {
    case 0x006: return 0;  // no interrupt pending
    case 0x100: return 0;  // MIDI status: nothing received
    case 0x102: return voice_select_;
    case 0x103: return register_select_;
    case 0x107: return dram_address_ < installed_ ? static_cast<byte>(memory_[dram_address_]) : 0xFF;
    case 0x104:
    case 0x105: break;
    default: return 0xFF;
    }
    std::lock_guard<std::mutex> g(lock_);
    const word v = read_register(register_select_);
    if (offset == 0x104) return static_cast<byte>(v);
    return static_cast<byte>(is_16bit(register_select_) ? v >> 8 : v);
}

void Gf1::store(dword address, sbyte value) {
    memory_[address] = value;
    written_low_ = std::min(written_low_, address);
    written_end_ = std::max(written_end_, address + 1);
    stale_low_ = std::min(stale_low_, address);
    stale_end_ = std::max(stale_end_, address + 1);
}

void Gf1::refresh_taps() {
    if (stale_low_ >= stale_end_) return;
    // A byte's tap reads the next byte too: the one before the first written
    // byte changes as well.
    const dword from = stale_low_ > 0 ? stale_low_ - 1 : 0;
    // The top byte has no next one: its tap looks at a zero.
    const dword last = std::min(stale_end_, GF1_MAX_MEMORY - 1) - 1;
    if (from <= last) gf1_make_taps(memory_.data(), taps_.data(), from, last);
    if (stale_end_ == GF1_MAX_MEMORY) taps_[GF1_MAX_MEMORY - 1] = gf1_tap(memory_[GF1_MAX_MEMORY - 1], 0);
    stale_low_ = GF1_MAX_MEMORY;
    stale_end_ = 0;
}

std::uint64_t Gf1::step_of(int number, int rate) {
    Step& s = steps_[static_cast<std::size_t>(number)];
    const Gf1Voice& v = voices_[static_cast<std::size_t>(number)];
    const int active = active_voices();
    if (!s.known || s.frequency != v.frequency || s.active != active || s.rate != rate)
        s = {true, v.frequency, active, rate, voice_step(v, rate)};
    return s.value;
}

void Gf1::write16(word port, word value) {
    // A word to the data port writes the selected register; any other is two
    // byte writes.
    const word offset = static_cast<word>(port - base_);
    if (offset == 0x104 ? !mixer_reads(register_select_)
                        : port_side_only(offset) && port_side_only(static_cast<word>(offset + 1))) {
        write16_locked(port, value);
        return;
    }
    std::lock_guard<std::mutex> g(lock_);
    write16_locked(port, value);
}

void Gf1::write16_locked(word port, word value) {
    if (static_cast<word>(port - base_) != 0x104) {
        write8_locked(port, static_cast<byte>(value));
        write8_locked(static_cast<word>(port + 1), static_cast<byte>(value >> 8));
        return;
    }
    if (is_16bit(register_select_))
        write_register(register_select_, value);
    else
        write_register(register_select_, static_cast<word>(value >> 8));
}

RANGE_CHECKED void Gf1::write_run(const PortWrite* writes, std::size_t count) {
    check_range(writes, count * sizeof *writes);
    std::lock_guard<std::mutex> g(lock_);
    // The writes of a sample upload (register select, the DRAM address word,
    // the data port) work on local copies of the registers they touch; any
    // other write goes the single-write way, the copies put back around it.
    const word base = base_;
    const dword installed = installed_;
    if (installed > memory_.size()) std::abort();  // every store below is to an address under `installed`
    byte select = register_select_;
    dword dram = dram_address_;
    for (std::size_t i = 0; i < count; ++i) {
        const PortWrite& w = writes[i];
        const word offset = static_cast<word>(w.port - base);
        if (offset == 0x103 && !w.wide) {
            select = static_cast<byte>(w.value);
        } else if (offset == 0x104 && w.wide && select == 0x43) {
            dram = (dram & 0xF0000) | w.value;
        } else if (offset == 0x107 && !w.wide) {
            if (dram < installed) store(dram, static_cast<sbyte>(w.value));
        } else {
            register_select_ = select;
            dram_address_ = dram;
            if (w.wide)
                write16_locked(w.port, w.value);
            else
                write8_locked(w.port, static_cast<byte>(w.value));
            select = register_select_;
            dram = dram_address_;
        }
    }
    register_select_ = select;
    dram_address_ = dram;
}

word Gf1::read16(word port) {
    if (static_cast<word>(port - base_) != 0x104) return PortDevice::read16(port);
    std::lock_guard<std::mutex> g(lock_);
    const word v = read_register(register_select_);
    return is_16bit(register_select_) ? v : static_cast<word>(v << 8);
}

void Gf1::render(float* out, int frames, int rate) {
    if (frames <= 0 || rate <= 0) return;
    std::lock_guard<std::mutex> g(lock_);
    if (!(reset_ & 1)) return;  // chip held in reset: nothing runs
    refresh_taps();
    const int active = active_voices();
    float left[GF1_VOICES] = {}, right[GF1_VOICES] = {};
    std::uint64_t step[GF1_VOICES] = {};
    for (int v = 0; v < active; ++v) {
        if (voices_[static_cast<std::size_t>(v)].control & 3) continue;  // stopped: stays so while mixing
        voice_gains(v, &left[v], &right[v]);
        step[v] = step_of(v, rate);
    }
    // A block at a time: every running voice's samples first, then added to
    // the mix in voice order.
    static thread_local float samples[GF1_VOICES][MIX_BLOCK];
    for (int at = 0; at < frames; at += MIX_BLOCK) {
        const int n = std::min(MIX_BLOCK, frames - at);
        const float* voice_samples_of[GF1_VOICES];
        int made[GF1_VOICES];
        float voice_left[GF1_VOICES], voice_right[GF1_VOICES];
        int running = 0;
        for (int v = 0; v < active; ++v) {
            Gf1Voice& voice = voices_[static_cast<std::size_t>(v)];
            if (voice.control & 3) continue;
            made[running] = voice_samples(voice, samples[running], n, step[v]);
            if (made[running] == 0) continue;  // stopped at once: adds nothing
            voice_samples_of[running] = samples[running];
            voice_left[running] = left[v];
            voice_right[running] = right[v];
            ++running;
        }
        gf1_mix(out + 2 * at, n, voice_samples_of, made, voice_left, voice_right, running);
    }
}

void Gf1::advance(int frames, int rate) {
    if (frames <= 0 || rate <= 0) return;
    std::lock_guard<std::mutex> g(lock_);
    if (!(reset_ & 1)) return;
    const int active = active_voices();
    for (int v = 0; v < active; ++v) advance_voice(voices_[static_cast<std::size_t>(v)], frames, step_of(v, rate));
}

std::uint64_t Gf1::voice_step(const Gf1Voice& v, int rate) const {
    return static_cast<std::uint64_t>(
        std::llround(v.frequency * (GF1_CLOCK / active_voices()) / (1024.0 * rate) * TWO_POW_32));
}

// The walk of render_voice without the samples: each frame first wraps or
// stops a voice at or past its end, then moves it on by one step.
void Gf1::advance_voice(Gf1Voice& v, int frames, std::uint64_t step) {
    if (v.control & 3) return;
    const std::uint64_t start = pair_position(v.start_hi, v.start_lo);
    const std::uint64_t end = pair_position(v.end_hi, v.end_lo);
    const bool loop = (v.control & 8) != 0;
    std::uint64_t pos = v.position;
    std::uint64_t left = static_cast<std::uint64_t>(frames);
    while (left > 0) {
        if (pos >= end) {
            if (loop && end > start) {
                pos = start + (pos - end) % (end - start);
            } else {
                v.control |= 1;
                break;
            }
        }
        if (step == 0) break;  // stands still short of the end
        const std::uint64_t count = std::min(left, (end - pos + step - 1) / step);
        pos += count * step;
        left -= count;
    }
    v.position = pos;
}

void Gf1::voice_gains(int number, float* left, float* right) {
    const Gf1Voice& v = voices_[static_cast<std::size_t>(number)];
    const bool enabled = output_enabled();
    Gains& g = gains_[static_cast<std::size_t>(number)];
    if (!g.known || g.volume != v.volume || g.pan != v.pan || g.enabled != enabled) {
        g = {true, v.volume, v.pan, enabled, 0.0f, 0.0f};
        if (enabled) {
            const double gain = volume_gain(v.volume) * GF1_OUTPUT_GAIN / 128.0;
            const double angle = v.pan * (M_PI / 30.0);
            g.left = static_cast<float>(gain * std::cos(angle));
            g.right = static_cast<float>(gain * std::sin(angle));
        }
    }
    *left = g.left;
    *right = g.right;
}

int Gf1::voice_samples(Gf1Voice& v, float* samples, int frames, std::uint64_t step) {
    const std::uint64_t start = pair_position(v.start_hi, v.start_lo);
    const std::uint64_t end = pair_position(v.end_hi, v.end_lo);
    const bool loop = (v.control & 8) != 0;

    const sbyte* mem = memory_.data();
    const std::uint64_t end_sample = end >> 32;
    // Below `limit` the sample after the current one still lies before the
    // end address, so it is the plain next byte of memory.
    const std::uint64_t limit = end_sample > 0 ? (end_sample - 1) << 32 : 0;
    std::uint64_t pos = v.position;
    int n = 0;
    while (n < frames) {
        if (pos >= end) {
            if (loop && end > start) {
                pos = start + (pos - end) % (end - start);
            } else {
                v.control |= 1;  // reached the end: the voice stops
                break;
            }
        }
        if (pos < limit) {
            // All the rest of the block, or as many as start below `limit`.
            std::uint64_t count = static_cast<std::uint64_t>(frames - n);
            if (pos + (count - 1) * step >= limit) count = (limit - pos + step - 1) / step;
            gf1_interpolate(taps_.data(), pos, step, samples + n, static_cast<int>(count));
            pos += count * step;
            n += static_cast<int>(count);
            continue;
        }
        // The last sample before the end: interpolate towards the loop start,
        // or hold it when the voice does not loop.
        const std::uint64_t i = pos >> 32;
        const float s0 = mem[i & ADDRESS_MASK];
        float s1 = s0;
        if (i + 1 < end_sample)
            s1 = mem[(i + 1) & ADDRESS_MASK];
        else if (loop)
            s1 = mem[(start >> 32) & ADDRESS_MASK];
        const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * (1.0f / 4294967296.0f);
        samples[n] = s0 + (s1 - s0) * f;
        pos += step;
        ++n;
    }
    v.position = pos;
    return n;
}

namespace {
std::unique_ptr<Gf1> card;  // kept for the whole run: the audio thread may hold it
bool installed = false;
word default_base = 0x220;
}  // namespace

void gf1_install(word base, dword memory_bytes) {
    if (!card)
        card = std::make_unique<Gf1>(memory_bytes);
    else {
        card->detach();
        card->set_installed_memory(memory_bytes);
        card->power_on();
    }
    card->attach(base);
    installed = true;
    sound_attach(card.get());
}

void gf1_remove() {
    if (!installed) return;
    card->detach();
    if (sound_source() == card.get()) sound_attach(nullptr);
    installed = false;
}

Gf1* gf1_card() { return installed ? card.get() : nullptr; }

void gf1_set_default_base(word base) { default_base = base; }
word gf1_default_base() { return default_base; }
