// The system library's fixed-width integer names, shared by every module of both programs.
#pragma once
#include <cstdint>
#include <bit>

typedef uint8_t UBYTE;
typedef int8_t SBYTE;
typedef char CBYTE;
typedef uint16_t UWORD;
typedef int16_t SWORD;
typedef uint32_t ULONG;
typedef int32_t SLONG;
typedef uint8_t BBOOL;
typedef int32_t BOOL;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Records are copied to files and peers as raw little-endian bytes, as on the original machine.
static_assert(std::endian::native == std::endian::little, "records are stored little-endian");
