#ifndef ZELK_SHARED_VOCABULARY_H
#define ZELK_SHARED_VOCABULARY_H

/*
 * The vocabulary of zelk's C interface, in one place: every number that
 * crosses between the core and the Rust crates that drive it. The byte
 * formats that use these numbers are written out in zelk/macros/abi.h (a
 * macro call's records) and zelk/macros/table_abi.h (the build-time
 * tables).
 *
 * Plain C, so that C and C++ read it alike. The C++ core uses these names;
 * the Rust crate zelk_sys has a constant for each, which its test
 * tests/vocabulary.rs compiles against this header, so that the two sides
 * cannot drift apart.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What both entry points reply with. */
enum ZelkStatus {
  ZELK_STATUS_OK = 0,                 /* data: reply records, or the table's source */
  ZELK_STATUS_PANIC = 1,              /* data: the panic message, UTF-8 */
  ZELK_STATUS_OUT_OF_MEMORY = 2,      /* the core ran out of memory; data is null */
  ZELK_STATUS_DUPLICATE = 3,          /* tables: two equal keys */
  ZELK_STATUS_NO_HASH = 4,            /* tables: no hash key places every key */
  ZELK_STATUS_TOO_MANY = 5,           /* tables: more entries than a table holds */
  ZELK_STATUS_NOT_ONE_EXPRESSION = 6, /* tables: a value source refused (not one expression, too deep, a doc comment) */
  ZELK_STATUS_TOO_LARGE = 7           /* tables: more bytes of keys or of values than a blob addresses */
};

/*
 * What a macro says when its call replies ZELK_STATUS_OUT_OF_MEMORY: the
 * proc-macro crate's panic, and the stand-in host's.
 */
#define ZELK_OUT_OF_MEMORY_MESSAGE "zelk_macros: out of memory for a macro input of this size"

/*
 * The reply of both entry points. `data` is the core's allocation, handed
 * back to zelk_free exactly once; it is null for ZELK_STATUS_OUT_OF_MEMORY.
 * `status` is a ZelkStatus.
 */
struct ZelkReply {
  uint8_t* data;
  size_t len;
  uint32_t status;
};

/* Record tags of a macro call's request and reply. */
enum ZelkTag {
  ZELK_TAG_IDENT = 0,
  ZELK_TAG_PUNCT = 1,
  ZELK_TAG_LITERAL = 2,
  ZELK_TAG_OPEN = 3,
  ZELK_TAG_CLOSE = 4,
  ZELK_TAG_REUSE = 5,   /* reply only */
  ZELK_TAG_INTEGER = 6, /* reply only */
  ZELK_TAG_TEXT = 7     /* reply only */
};

/* A group's delimiters, in an open record. */
enum ZelkDelimiter {
  ZELK_DELIMITER_PARENTHESIS = 0, /* ( ) */
  ZELK_DELIMITER_BRACE = 1,       /* { } */
  ZELK_DELIMITER_BRACKET = 2,     /* [ ] */
  ZELK_DELIMITER_NONE = 3         /* invisible */
};

/* A punctuation record's spacing. */
enum ZelkSpacing { ZELK_SPACING_ALONE = 0, ZELK_SPACING_JOINT = 1 };

/* The suffix of an integer record. */
enum ZelkIntegerSuffix { ZELK_SUFFIX_U32 = 0, ZELK_SUFFIX_U64 = 1, ZELK_SUFFIX_USIZE = 2 };

/* The kinds of the build-time tables, in the order of the macros. */
enum ZelkShape { ZELK_SHAPE_MAP = 0, ZELK_SHAPE_SET = 1, ZELK_SHAPE_ORDERED_MAP = 2, ZELK_SHAPE_ORDERED_SET = 3 };

/*
 * Flags of a build-time table: byte-string keys written as arrays; the
 * table's byte form (a blob) instead of its source; a table of the fast
 * hash (zelk::fast) instead of the SipHash contract's.
 */
enum ZelkTableFlag { ZELK_FLAG_BYTE_ARRAYS = 1, ZELK_FLAG_BLOB = 2, ZELK_FLAG_FAST_HASH = 4 };

/*
 * The hash of a table: the SipHash contract of zelk::Map and the rest, or
 * the fast hash of zelk::fast::Map and the rest. A macro call and a
 * build-time table name it.
 */
enum ZelkHashKind { ZELK_HASH_SIP = 0, ZELK_HASH_FAST = 1 };

/*
 * The kinds of keys, a row each; the one list of them in C and C++, from
 * which the enumerators below, the core's KeyKind and its tables of widths,
 * signs and suffixes are made:
 *
 *   X(NAME, CxxName, code, type, suffix, bits, is_signed)
 *
 * NAME gives ZELK_KEY_NAME, the request's kind byte; CxxName the core's
 * KeyKind::CxxName. `type` is the Rust type as messages name it; `suffix`
 * an integer literal's suffix, "" for the kinds that have none; `bits` the
 * width of a scalar's value (0 for text and bytes; isize and usize are
 * hashed at 64); `is_signed` 1 for the signed integers. Codes run from 0 in
 * the order of the rows, and a new kind comes last: blobs and requests
 * already written keep their numbers.
 */
#define ZELK_KEY_KINDS(X)                          \
  X(STRING, String, 0, "&str", "", 0, 0)           \
  X(BYTE_STRING, ByteString, 1, "&[u8]", "", 0, 0) \
  X(CHAR, Char, 2, "char", "", 32, 0)              \
  X(I8, I8, 3, "i8", "i8", 8, 1)                   \
  X(I16, I16, 4, "i16", "i16", 16, 1)              \
  X(I32, I32, 5, "i32", "i32", 32, 1)              \
  X(I64, I64, 6, "i64", "i64", 64, 1)              \
  X(I128, I128, 7, "i128", "i128", 128, 1)         \
  X(ISIZE, Isize, 8, "isize", "isize", 64, 1)      \
  X(U8, U8, 9, "u8", "u8", 8, 0)                   \
  X(U16, U16, 10, "u16", "u16", 16, 0)             \
  X(U32, U32, 11, "u32", "u32", 32, 0)             \
  X(U64, U64, 12, "u64", "u64", 64, 0)             \
  X(U128, U128, 13, "u128", "u128", 128, 0)        \
  X(USIZE, Usize, 14, "usize", "usize", 64, 0)     \
  X(BOOL, Bool, 15, "bool", "", 8, 0)

/* The kinds of a build-time table's keys: ZELK_KEY_STRING = 0 and so on. */
#define ZELK_KEY_ENUMERATOR(name, cxx, code, type, suffix, bits, is_signed) ZELK_KEY_##name = code,
enum ZelkKeyKind { ZELK_KEY_KINDS(ZELK_KEY_ENUMERATOR) };
#undef ZELK_KEY_ENUMERATOR

/* The number of key kinds, one more than the last code. */
#define ZELK_KEY_PLUS_ONE(name, cxx, code, type, suffix, bits, is_signed) +1
#define ZELK_KEY_KIND_COUNT (0 ZELK_KEY_KINDS(ZELK_KEY_PLUS_ONE))

/*
 * The byte form of a table, read in place by the runtime's zelk::blob
 * types. Its layout is written out once, in zelk_core/src/blob/format.md of the
 * runtime crate; these are its numbers. The magic number is the bytes
 * 89 'Z' 'L' 'K' '\r' '\n' 1A '\n', read as a little-endian u64.
 */
#define ZELK_BLOB_MAGIC 0x0a1a0a0d4b4c5a89ull
#define ZELK_BLOB_VERSION 2u
#define ZELK_BLOB_HEADER_SIZE 48u

/*
 * The fields of a blob's header, in the order they lie: the offset of each,
 * then its size in bytes. Every reader and writer of blobs names them, so
 * that a field moved or added is one change here (and the format's version).
 */
enum ZelkBlobFieldOffset {
  ZELK_BLOB_AT_MAGIC = 0,
  ZELK_BLOB_AT_VERSION = 8,
  ZELK_BLOB_AT_SHAPE = 10,
  ZELK_BLOB_AT_KEY_KIND = 11,
  ZELK_BLOB_AT_VALUE_KIND = 12,
  ZELK_BLOB_AT_FLAGS = 13,
  ZELK_BLOB_AT_POINTER_WIDTH = 14,
  ZELK_BLOB_AT_HASH = 15,
  ZELK_BLOB_AT_ARRAY_LEN = 16,
  ZELK_BLOB_AT_ENTRIES = 20,
  ZELK_BLOB_AT_HASH_KEY = 24,
  ZELK_BLOB_AT_BUCKETS = 32,
  ZELK_BLOB_AT_KEY_BYTES = 36,
  ZELK_BLOB_AT_VALUE_BYTES = 40,
  ZELK_BLOB_AT_RESERVED = 44
};
enum ZelkBlobFieldSize {
  ZELK_BLOB_SIZE_MAGIC = 8,
  ZELK_BLOB_SIZE_VERSION = 2,
  ZELK_BLOB_SIZE_SHAPE = 1,
  ZELK_BLOB_SIZE_KEY_KIND = 1,
  ZELK_BLOB_SIZE_VALUE_KIND = 1,
  ZELK_BLOB_SIZE_FLAGS = 1,
  ZELK_BLOB_SIZE_POINTER_WIDTH = 1,
  ZELK_BLOB_SIZE_HASH = 1,
  ZELK_BLOB_SIZE_ARRAY_LEN = 4,
  ZELK_BLOB_SIZE_ENTRIES = 4,
  ZELK_BLOB_SIZE_HASH_KEY = 8,
  ZELK_BLOB_SIZE_BUCKETS = 4,
  ZELK_BLOB_SIZE_KEY_BYTES = 4,
  ZELK_BLOB_SIZE_VALUE_BYTES = 4,
  ZELK_BLOB_SIZE_RESERVED = 4
};
/* The flag of the header's flags field: byte-string keys are byte arrays. */
#define ZELK_BLOB_FLAG_BYTE_ARRAYS 1u
/*
 * The hash field: the hash of the table's keys. 0 is the SipHash contract
 * (zelk::Map), 1 the fast hash (zelk::fast::Map).
 */
#define ZELK_BLOB_HASH_SIP 0u
#define ZELK_BLOB_HASH_FAST 1u
/* The value kind of a set's blob: its entries have no value. */
#define ZELK_BLOB_NO_VALUE 255u
/* The most bytes of keys, or of values, that a blob's 32-bit offsets address. */
#define ZELK_BLOB_MAX_AREA 4294967295u

/*
 * The most entries a table holds, 2^32 - 1: slots and displacements are
 * 32-bit numbers.
 */
#define ZELK_MAX_ENTRIES 4294967295u

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZELK_SHARED_VOCABULARY_H */
