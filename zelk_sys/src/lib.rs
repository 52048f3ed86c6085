//! The C interface of zelk's C++ core, which the build script compiles and
//! links into whatever crate depends on this one.
//!
//! Only bytes cross it. A request is the tokens of one macro call as
//! records; the reply is the expansion as records, or a panic message. The
//! C++ side catches every exception, so nothing unwinds into Rust, and it
//! never calls back. The record format is described beside its C++ side, in
//! `cpp/macros/include/zelk/macros/abi.h`. Every number that crosses has its
//! one definition in the C header `cpp/shared/include/zelk/shared/vocabulary.h`;
//! the constants below are its names here, and the test
//! `tests/vocabulary.rs` compiles them against it.

#![no_std]
// The constants are the C header's names, documented there; an item whose
// use is not plain from its name says it here.
#![allow(missing_docs)]

/// What both entry points hand back. `data` is the C++ side's allocation,
/// to be returned through [`zelk_free`] exactly once; it is null for
/// [`STATUS_OUT_OF_MEMORY`]. `status` is one of the `STATUS_` constants.
#[repr(C)]
pub struct Reply {
    pub data: *mut u8,
    pub len: usize,
    pub status: u32,
}

/// `data` holds the reply records, or the table expression's source.
pub const STATUS_OK: u32 = 0;
/// `data` holds the panic message, UTF-8.
pub const STATUS_PANIC: u32 = 1;
/// The C++ side ran out of memory; `data` is null.
pub const STATUS_OUT_OF_MEMORY: u32 = 2;
/// Tables: `data` holds the indices of the earlier and the later of two
/// equal keys, u64 each, then the key as the source writes it.
pub const STATUS_DUPLICATE: u32 = 3;
/// Tables: `data` holds the message, UTF-8; no hash key places every key.
pub const STATUS_NO_HASH: u32 = 4;
/// Tables: `data` holds the entry count, u64; more than [`MAX_ENTRIES`].
pub const STATUS_TOO_MANY: u32 = 5;
/// Tables, `data`: the index, u64, of the first entry whose value source
/// is refused, then why, u8: 1 not exactly one expression, 2 nested deeper
/// than the macros' limit of 256 levels, 3 a doc comment.
pub const STATUS_NOT_ONE_EXPRESSION: u32 = 6;
/// Tables in their byte form, `data`: the byte count, u64, of the keys' or
/// the values' bytes that exceed [`table::BLOB_MAX_AREA`].
pub const STATUS_TOO_LARGE: u32 = 7;

/// What a macro says when its call replies [`STATUS_OUT_OF_MEMORY`].
pub const OUT_OF_MEMORY_MESSAGE: &str = "zelk_macros: out of memory for a macro input of this size";

/// The most entries a table holds, 2^32 - 1.
pub const MAX_ENTRIES: u64 = 4_294_967_295;

/// Record tags.
pub mod tag {
    pub const IDENT: u8 = 0;
    pub const PUNCT: u8 = 1;
    pub const LITERAL: u8 = 2;
    pub const OPEN: u8 = 3;
    pub const CLOSE: u8 = 4;
    /// Reply only: an input tree, by its number in preorder from 1.
    pub const REUSE: u8 = 5;
    /// Reply only: an integer literal with a `u32`, `u64` or `usize` suffix.
    pub const INTEGER: u8 = 6;
    /// Reply only: a run of created tokens as Rust source text, all at the
    /// call site.
    pub const TEXT: u8 = 7;
}

/// A group's delimiters, in an open record.
pub mod delimiter {
    pub const PARENTHESIS: u8 = 0;
    pub const BRACE: u8 = 1;
    pub const BRACKET: u8 = 2;
    /// Invisible delimiters.
    pub const NONE: u8 = 3;
}

/// A punctuation record's spacing.
pub mod spacing {
    pub const ALONE: u8 = 0;
    pub const JOINT: u8 = 1;
}

/// The suffix of an integer record.
pub mod suffix {
    pub const U32: u8 = 0;
    pub const U64: u8 = 1;
    pub const USIZE: u8 = 2;
}

/// The hash of a table, which a macro call and a build-time table name.
pub mod hash {
    /// The SipHash contract of `zelk::Map` and the rest.
    pub const SIP: u8 = 0;
    /// The fast hash of `zelk::fast::Map` and the rest.
    pub const FAST: u8 = 1;
}

extern "C" {
    /// Expands one call of the macro `name` over the request records, for
    /// a table of the hash `hash` (a [`hash`] code). Never unwinds.
    ///
    /// # Safety
    /// `name` and `request` must be valid for reads of their lengths for the
    /// duration of the call.
    pub fn zelk_macros_expand(
        name: *const u8,
        name_len: usize,
        hash: u8,
        request: *const u8,
        request_len: usize,
    ) -> Reply;

    /// Frees a reply's data, of either entry point.
    ///
    /// # Safety
    /// `data` and `len` must come from one [`Reply`], freed only once.
    pub fn zelk_free(data: *mut u8, len: usize);
}

/// A reply of either entry point, owned: its data goes back to
/// [`zelk_free`] exactly once, when the owner drops, however the reader
/// ends (unwinding included). The one owner of a [`Reply`]'s data; the
/// safe calls [`expand`] and `table::build` hand their reply over to one.
pub struct OwnedReply(Reply);

// SAFETY: the data is a plain allocation of bytes that only this owner
// reaches and that `zelk_free` may release on any thread.
unsafe impl Send for OwnedReply {}
// SAFETY: shared access only reads the bytes.
unsafe impl Sync for OwnedReply {}

impl OwnedReply {
    /// Takes over `reply`.
    ///
    /// # Safety
    /// `reply` must come from [`zelk_macros_expand`] or
    /// `table::zelk_table_build`, and must not be freed by anything else.
    pub unsafe fn from_raw(reply: Reply) -> OwnedReply {
        OwnedReply(reply)
    }

    /// One of the `STATUS_` constants.
    pub fn status(&self) -> u32 {
        self.0.status
    }

    /// The reply's bytes; none for [`STATUS_OUT_OF_MEMORY`].
    pub fn bytes(&self) -> &[u8] {
        if self.0.data.is_null() {
            &[]
        } else {
            // SAFETY: the C side gave `len` initialised bytes at `data`, which
            // stay untouched until `zelk_free`.
            unsafe { core::slice::from_raw_parts(self.0.data, self.0.len) }
        }
    }

    /// The bytes as text, kept without a copy, or the reply back when they
    /// are not UTF-8.
    pub fn into_text(self) -> Result<ReplyText, OwnedReply> {
        if core::str::from_utf8(self.bytes()).is_ok() {
            Ok(ReplyText(self))
        } else {
            Err(self)
        }
    }
}

impl Drop for OwnedReply {
    fn drop(&mut self) {
        // SAFETY: `data` came from an entry point and is freed only here.
        unsafe { zelk_free(self.0.data, self.0.len) }
    }
}

/// A reply whose bytes are UTF-8 ([`OwnedReply::into_text`]).
pub struct ReplyText(OwnedReply);

impl ReplyText {
    /// The text.
    pub fn as_str(&self) -> &str {
        // SAFETY: checked to be UTF-8 when made, and never written since.
        unsafe { core::str::from_utf8_unchecked(self.0.bytes()) }
    }
}

/// Expands one call of the macro `name` over the request records, for a
/// table of the hash `hash` ([`zelk_macros_expand`]), its reply owned.
pub fn expand(name: &str, hash: u8, request: &[u8]) -> OwnedReply {
    // SAFETY: both buffers are valid for their lengths during the call, and
    // the C side neither keeps nor writes them; the reply is owned once.
    unsafe {
        OwnedReply::from_raw(zelk_macros_expand(
            name.as_ptr(),
            name.len(),
            hash,
            request.as_ptr(),
            request.len(),
        ))
    }
}

/// The build-time table interface (`cpp/macros/include/zelk/macros/table_abi.h`):
/// typed keys and value sources in, the table expression's source or the
/// reason there is none out, in a [`Reply`] freed by [`zelk_free`]. The call
/// serves the crate `zelk_build`, with the feature `tables`; the macros
/// alone do without it.
pub mod table {
    /// Table kinds, in the order of the macros.
    pub const SHAPE_MAP: u32 = 0;
    pub const SHAPE_SET: u32 = 1;
    pub const SHAPE_ORDERED_MAP: u32 = 2;
    pub const SHAPE_ORDERED_SET: u32 = 3;

    /// Byte-string keys are written as arrays, `*b".."`.
    pub const FLAG_BYTE_ARRAYS: u32 = 1;
    /// The reply is the table's byte form, a blob, and the values are data
    /// (`cpp/macros/include/zelk/macros/table_abi.h`).
    pub const FLAG_BLOB: u32 = 2;
    /// The table of the fast hash (`zelk::fast`), as source or as a blob.
    pub const FLAG_FAST_HASH: u32 = 4;

    /// The numbers of the byte form, whose layout the runtime crate
    /// documents (`zelk_core/src/blob/format.md`).
    pub const BLOB_MAGIC: u64 = 0x0a1a_0a0d_4b4c_5a89;
    pub const BLOB_VERSION: u32 = 2;
    pub const BLOB_HEADER_SIZE: u32 = 48;
    /// The value kind of a set.
    pub const BLOB_NO_VALUE: u8 = 255;
    /// The most bytes of keys, or of values, a blob addresses.
    pub const BLOB_MAX_AREA: u32 = 4_294_967_295;

    /// The fields of a blob's header, as `vocabulary.h` names them: the
    /// offset of each (`AT_`) and its size in bytes (`SIZE_`).
    pub mod blob_header {
        pub const AT_MAGIC: u32 = 0;
        pub const AT_VERSION: u32 = 8;
        pub const AT_SHAPE: u32 = 10;
        pub const AT_KEY_KIND: u32 = 11;
        pub const AT_VALUE_KIND: u32 = 12;
        pub const AT_FLAGS: u32 = 13;
        pub const AT_POINTER_WIDTH: u32 = 14;
        pub const AT_HASH: u32 = 15;
        pub const AT_ARRAY_LEN: u32 = 16;
        pub const AT_ENTRIES: u32 = 20;
        pub const AT_HASH_KEY: u32 = 24;
        pub const AT_BUCKETS: u32 = 32;
        pub const AT_KEY_BYTES: u32 = 36;
        pub const AT_VALUE_BYTES: u32 = 40;
        pub const AT_RESERVED: u32 = 44;
        pub const SIZE_MAGIC: u32 = 8;
        pub const SIZE_VERSION: u32 = 2;
        pub const SIZE_SHAPE: u32 = 1;
        pub const SIZE_KEY_KIND: u32 = 1;
        pub const SIZE_VALUE_KIND: u32 = 1;
        pub const SIZE_FLAGS: u32 = 1;
        pub const SIZE_POINTER_WIDTH: u32 = 1;
        pub const SIZE_HASH: u32 = 1;
        pub const SIZE_ARRAY_LEN: u32 = 4;
        pub const SIZE_ENTRIES: u32 = 4;
        pub const SIZE_HASH_KEY: u32 = 8;
        pub const SIZE_BUCKETS: u32 = 4;
        pub const SIZE_KEY_BYTES: u32 = 4;
        pub const SIZE_VALUE_BYTES: u32 = 4;
        pub const SIZE_RESERVED: u32 = 4;
        /// The flags field's bit for byte-array keys.
        pub const FLAG_BYTE_ARRAYS: u8 = 1;
        /// The hash field's value for the SipHash contract.
        pub const HASH_SIP: u8 = 0;
        /// The hash field's value for the fast hash (`zelk::fast`).
        pub const HASH_FAST: u8 = 1;
    }

    // `kind`, the key kinds' numbers, and `with_key_kinds!`, from the
    // header's rows.
    include!(concat!(env!("OUT_DIR"), "/key_kinds.rs"));

    /// Checks the keys for duplicates, searches their hash state and writes
    /// the table expression of `shape` ([`zelk_table_build`]), its reply
    /// owned. `values` holds the value sources one after another,
    /// `value_ends[i]` where entry i's ends.
    #[cfg(feature = "tables")]
    pub fn build(
        shape: u32,
        flags: u32,
        keys: &[u8],
        values: &str,
        value_ends: &[usize],
    ) -> super::OwnedReply {
        // SAFETY: every pointer is valid for reads of its length during the
        // call; the reply is owned once.
        unsafe {
            super::OwnedReply::from_raw(zelk_table_build(
                shape,
                flags,
                keys.as_ptr(),
                keys.len(),
                values.as_ptr(),
                values.len(),
                value_ends.as_ptr(),
                value_ends.len(),
            ))
        }
    }

    /// The same call for the table's byte form ([`FLAG_BLOB`], added to
    /// `flags`): `values` holds the kinds and the values as data
    /// (`cpp/macros/include/zelk/macros/table_abi.h`), its reply owned.
    #[cfg(feature = "tables")]
    pub fn build_blob(shape: u32, flags: u32, keys: &[u8], values: &[u8]) -> super::OwnedReply {
        // SAFETY: every pointer is valid for reads of its length during the
        // call, no value ends are passed; the reply is owned once.
        unsafe {
            super::OwnedReply::from_raw(zelk_table_build(
                shape,
                flags | FLAG_BLOB,
                keys.as_ptr(),
                keys.len(),
                values.as_ptr(),
                values.len(),
                core::ptr::null(),
                0,
            ))
        }
    }

    #[cfg(feature = "tables")]
    extern "C" {
        /// Checks the keys for duplicates, searches their hash state and
        /// writes the table expression of `shape`. `values` holds the value
        /// sources one after another, `value_ends[i]` where entry i's ends
        /// (no values for a set). Never unwinds.
        ///
        /// # Safety
        /// Each pointer must be valid for reads of its length (`value_count`
        /// elements for `value_ends`) for the duration of the call.
        pub fn zelk_table_build(
            shape: u32,
            flags: u32,
            keys: *const u8,
            keys_len: usize,
            values: *const u8,
            values_len: usize,
            value_ends: *const usize,
            value_count: usize,
        ) -> super::Reply;
    }
}
