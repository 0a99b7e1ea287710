// Little-endian 16- and 32-bit fields at any byte position of stored records and buffers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Stored records are little-endian and read as they lie in memory.
static_assert(std::endian::native == std::endian::little, "records are little-endian in memory too");

// Fields are copied through memcpy: they sit at places of any alignment.
inline uint16_t LoadLe16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline uint32_t LoadLe32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline void StoreLe16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, sizeof value); }
inline void StoreLe32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }
