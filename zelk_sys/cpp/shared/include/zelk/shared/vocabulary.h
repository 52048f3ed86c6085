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
 * hash (zelk::fast) instead of the SipHash contract's, as source only.
 */
enum ZelkTableFlag { ZELK_FLAG_BYTE_ARRAYS = 1, ZELK_FLAG_BLOB = 2, ZELK_FLAG_FAST_HASH = 4 };

/*
 * The hash of a table: the SipHash contract of zelk::Map and the rest, or
 * the fast hash of zelk::fast::Map and the rest. A macro call and a
 * build-time table name it.
 */
enum ZelkHashKind { ZELK_HASH_SIP = 0, ZELK_HASH_FAST = 1 };

/* The kinds of a build-time table's keys. */
enum ZelkKeyKind {
  ZELK_KEY_STRING = 0,
  ZELK_KEY_BYTE_STRING = 1,
  ZELK_KEY_CHAR = 2,
  ZELK_KEY_I8 = 3,
  ZELK_KEY_I16 = 4,
  ZELK_KEY_I32 = 5,
  ZELK_KEY_I64 = 6,
  ZELK_KEY_I128 = 7,
  ZELK_KEY_ISIZE = 8,
  ZELK_KEY_U8 = 9,
  ZELK_KEY_U16 = 10,
  ZELK_KEY_U32 = 11,
  ZELK_KEY_U64 = 12,
  ZELK_KEY_U128 = 13,
  ZELK_KEY_USIZE = 14,
  ZELK_KEY_BOOL = 15
};

/*
 * The byte form of a table, read in place by the runtime's zelk::blob
 * types. Its layout is written out once, in zelk/src/blob/format.md of the
 * runtime crate; these are its numbers. The magic number is the bytes
 * 89 'Z' 'L' 'K' '\r' '\n' 1A '\n', read as a little-endian u64.
 */
#define ZELK_BLOB_MAGIC 0x0a1a0a0d4b4c5a89ull
#define ZELK_BLOB_VERSION 1u
#define ZELK_BLOB_HEADER_SIZE 48u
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
