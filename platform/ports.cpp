/*
 * Carries port reads and writes through a table holding one device pointer per 16-bit port number,
 * filled by port_attach and cleared by port_detach. outp, inp and their word forms look up the
 * device at the given port; with none attached, writes are dropped and reads give 0xFF or 0xFFFF.
 * outp_run hands each stretch of neighbouring writes that map to one device to its write_run in a
 * single call.
 */
#include "platform/ports.h"

#include <array>

#include "platform/checked_range.h"

namespace {
std::array<PortDevice*, 65536> bus{};
}

void PortDevice::write16(word port, word value) {
    write8(port, static_cast<byte>(value));
    // The cast wraps port 0xFFFF + 1 to port 0.
    write8(static_cast<word>(port + 1), static_cast<byte>(value >> 8));
}

word PortDevice::read16(word port) {
    const byte lo = read8(port);
    const byte hi = read8(static_cast<word>(port + 1));
    return static_cast<word>(lo | hi << 8);
}

void PortDevice::write_run(const PortWrite* writes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (writes[i].wide)
            write16(writes[i].port, writes[i].value);
        else
            write8(writes[i].port, static_cast<byte>(writes[i].value));
    }
}

void port_attach(word first, word last, PortDevice* device) {
    // An unsigned counter lets last = 0xFFFF end the loop; first > last attaches nothing.
    for (unsigned p = first; p <= last; ++p) bus[p] = device;
}

void port_detach(PortDevice* device) {
    for (auto& slot : bus)
        if (slot == device) slot = nullptr;
}

void outp(word port, byte value) {
    if (PortDevice* d = bus[port]) d->write8(port, value);
}

byte inp(word port) {
    PortDevice* d = bus[port];
    return d ? d->read8(port) : 0xFF;
}

void outpw(word port, word value) {
    // Only the device at `port` is looked up, and its write16 receives both bytes.
    if (PortDevice* d = bus[port]) d->write16(port, value);
}

word inpw(word port) {
    PortDevice* d = bus[port];
    return d ? d->read16(port) : 0xFFFF;
}

RANGE_CHECKED void outp_run(const PortWrite* writes, std::size_t count) {
    check_range(writes, count * sizeof *writes);
    PortDevice* const* const slots = bus.data();  // one for every 16-bit port number
    std::size_t i = 0;
    while (i < count) {
        PortDevice* d = slots[writes[i].port];
        std::size_t end = i + 1;
        while (end < count && slots[writes[end].port] == d) ++end;
        if (d) d->write_run(writes + i, end - i);
        i = end;
    }
}
