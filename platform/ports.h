// The port bus of the virtual PC. Devices attach handlers to port ranges;
// the show's code talks to them only through outp/inp.
#pragma once
#include <cstddef>

#include "platform/types.h"

void outp(word port, byte value);
byte inp(word port);
void outpw(word port, word value);  // low byte to port, high byte to port + 1
word inpw(word port);

// One write of a run handed to the bus at once: a byte as outp, or a word as
// outpw when `wide` is set.
struct PortWrite {
    word port;
    word value;
    bool wide;
};
// The writes in order, with the same effect as outp/outpw one after the
// other; a device takes the writes to its own ports in one call.
void outp_run(const PortWrite* writes, std::size_t count);

struct PortDevice {
    virtual ~PortDevice() = default;
    virtual void write8(word port, byte value) = 0;
    virtual byte read8(word port) = 0;
    // 16-bit accesses default to two byte accesses (port, port + 1).
    virtual void write16(word port, word value);
    virtual word read16(word port);
    // A run of writes to this device's ports, in order. Defaults to one
    // write8/write16 after the other.
    virtual void write_run(const PortWrite* writes, std::size_t count);
};

// Attach `device` to ports first..last (inclusive). Later attachments win.
void port_attach(word first, word last, PortDevice* device);
void port_detach(PortDevice* device);
// Unattached ports read as 0xFF and ignore writes.
