// Runs of port writes: the card takes a run as the same writes one by one,
// and the bus hands each device its part of a run in order.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gf1.h"
#include "platform/ports.h"

namespace {

// Lists the writes one upload makes, in order: for each byte, select 0x43 and put the low address
// word on 0x104 as a wide write, then the byte on 0x107. The high part goes on 0x105 after each
// selection of 0x44.
std::vector<PortWrite> upload(dword address, std::vector<byte> bytes) {
    // As the player uploads: register 0x44 once, then the low address word
    // and the byte for each, 0x44 again where the low word wraps.
    std::vector<PortWrite> w = {{0x103, 0x44, false}, {0x105, static_cast<word>(address >> 16), false}};
    for (byte b : bytes) {
        w.push_back({0x103, 0x43, false});
        w.push_back({0x104, static_cast<word>(address), true});
        w.push_back({0x107, b, false});
        // Incrementing before truncating to a word is what finds the wrap. From 0x2FFFF the
        // address becomes 0x30000, whose low word is 0, so 0x44 and the high part 3 are written
        // again before the byte for 0x30000.
        if (static_cast<word>(++address) == 0) {
            w.push_back({0x103, 0x44, false});
            w.push_back({0x105, static_cast<word>(address >> 16), false});
        }
    }
    return w;
}

// Compares every memory byte, the listed fields of each voice, and four registers read back
// through the data port. The read-back selects each register on 0x103 of both cards, so it changes
// what both have selected; call it only after the writes under test.
void expect_same_card(Gf1& a, Gf1& b) {
    // ASSERT stops at the first differing address and reports it, rather than flooding the output
    // with one failure per byte.
    for (dword at = 0; at < GF1_MAX_MEMORY; ++at) ASSERT_EQ(a.memory_byte(at), b.memory_byte(at)) << at;
    for (int v = 0; v < GF1_VOICES; ++v) {
        const Gf1Voice x = a.voice(v), y = b.voice(v);
        EXPECT_EQ(x.control, y.control);
        EXPECT_EQ(x.frequency, y.frequency);
        EXPECT_EQ(x.volume, y.volume);
        EXPECT_EQ(x.pan, y.pan);
        EXPECT_EQ(x.start_hi, y.start_hi);
        EXPECT_EQ(x.start_lo, y.start_lo);
        EXPECT_EQ(x.position, y.position);
    }
    for (byte reg : {0x43, 0x44, 0x4C, 0x8E}) {
        a.write8(0x103, reg);
        b.write8(0x103, reg);
        EXPECT_EQ(a.read16(0x104), b.read16(0x104)) << int{reg};
    }
}

TEST(PortRun, TheCardTakesARunAsTheSameWritesOneByOne) {
    const struct {
        const char* name;
        std::vector<PortWrite> writes;
        dword memory;
    } cases[] = {
        {"upload", upload(0x100, {1, 2, 3, 0x80, 0xFF}), GF1_MAX_MEMORY},
        {"upload across a 64 KiB step", upload(0x2FFFE, {9, 8, 7, 6}), GF1_MAX_MEMORY},
        {"upload past a 256 KiB card", upload(0x3FFFE, {5, 6, 7}), 262144},
        {"voice registers between",
         {{0x102, 3, false},
          {0x103, 0x01, false},
          {0x104, 0x1234, true},
          {0x103, 0x0C, false},
          {0x105, 11, false},
          {0x103, 0x09, false},
          {0x104, 0x34, false},
          {0x105, 0xF1, false},
          {0x103, 0x43, false},
          {0x104, 0x0007, true},
          {0x107, 0x42, false},
          {0x103, 0x0A, false},
          {0x104, 0x0123, true}},
         GF1_MAX_MEMORY},
        {"a word to the data port with an 8-bit register selected",
         {{0x103, 0x0C, false}, {0x104, 0x0900, true}, {0x103, 0x44, false}, {0x104, 0x0200, true}},
         GF1_MAX_MEMORY},
        {"words and bytes to the other ports",
         {{0x000, 0x0102, true}, {0x102, 0x0705, true}, {0x103, 0x4C, false}, {0x105, 7, false}, {0x10F, 1, false}},
         GF1_MAX_MEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two fresh cards of the same size per case, so each way starts from the same state and
        // neither sees the other's writes.
        Gf1 one_by_one(c.memory), as_run(c.memory);
        for (const PortWrite& w : c.writes) {
            // The wide flag picks the 16-bit write; narrow values are cut to their low byte, as
            // the run is expected to do.
            if (w.wide)
                one_by_one.write16(w.port, w.value);
            else
                one_by_one.write8(w.port, static_cast<byte>(w.value));
        }
        as_run.write_run(c.writes.data(), c.writes.size());
        expect_same_card(one_by_one, as_run);
    }
}

// Records what it is handed, and how.
struct Recorder : PortDevice {
    // Each write as this device received it, with wide telling which of write8 and write16 was
    // called.
    std::vector<PortWrite> seen;
    // The count of each write_run call, one entry per call.
    std::vector<std::size_t> runs;
    void write8(word port, byte value) override { seen.push_back({port, value, false}); }
    byte read8(word) override { return 0xFF; }
    void write16(word port, word value) override { seen.push_back({port, value, true}); }
    void write_run(const PortWrite* writes, std::size_t count) override {
        runs.push_back(count);
        // The expectations on seen rely on the base run reaching write8 and write16 of this
        // recorder.
        PortDevice::write_run(writes, count);
    }
};

TEST(PortRun, TheBusHandsEachDeviceItsWritesInOrder) {
    Recorder a, b;
    // a answers both 0x7000 and 0x7001, while b answers 0x7010 alone.
    port_attach(0x7000, 0x7001, &a);
    port_attach(0x7010, 0x7010, &b);
    const std::vector<PortWrite> writes = {{0x7000, 1, false},
                                           {0x7001, 0x0203, true},
                                           {0x7010, 4, false},
                                           {0x7F00, 5, false},  // nothing there: ignored
                                           {0x7000, 6, false}};
    // a should get a run of 2 from the first two writes. b's write in between ends that run, so
    // a's last write arrives as a separate run of 1, giving runs {2, 1}.
    outp_run(writes.data(), writes.size());
    // Detached before any ASSERT, so an early return cannot leave these stack objects attached to
    // the bus.
    port_detach(&a);
    port_detach(&b);
    // Three writes: the first two plus the 6. The write to 0x7F00 reached neither recorder.
    ASSERT_EQ(a.seen.size(), 3u);
    EXPECT_EQ(a.seen[1].value, 0x0203);
    EXPECT_TRUE(a.seen[1].wide);
    EXPECT_EQ(a.seen[2].value, 6);
    EXPECT_EQ(a.runs, (std::vector<std::size_t>{2, 1}));
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(b.seen[0].value, 4);
}

}  // namespace
