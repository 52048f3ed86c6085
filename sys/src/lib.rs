//! The C interface of zelk's C++ core, which the build script compiles and
//! links into whatever crate depends on this one.
//!
//! Only bytes cross it. A request is the tokens of one macro call as
//! records; the reply is the expansion as records, or a panic message. The
//! C++ side catches every exception, so nothing unwinds into Rust, and it
//! never calls back. The record format is described beside its C++ side, in
//! `macros/include/zelk/macros/abi.h`; the constants below follow it.

#![no_std]

/// What the C++ side hands back. `data` is its allocation, to be returned
/// through [`zelk_macros_free`] exactly once.
#[repr(C)]
pub struct Reply {
    pub data: *mut u8,
    pub len: usize,
    pub status: u32,
}

/// `data` holds reply records.
pub const STATUS_TOKENS: u32 = 0;
/// `data` holds the panic message, UTF-8.
pub const STATUS_PANIC: u32 = 1;
/// Nothing could be allocated; `data` is null.
pub const STATUS_OUT_OF_MEMORY: u32 = 2;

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
}

extern "C" {
    /// Expands one call of the macro `name` over the request records.
    /// Never unwinds.
    ///
    /// # Safety
    /// `name` and `request` must be valid for reads of their lengths for the
    /// duration of the call.
    pub fn zelk_macros_expand(
        name: *const u8,
        name_len: usize,
        request: *const u8,
        request_len: usize,
    ) -> Reply;

    /// Frees a reply's data.
    ///
    /// # Safety
    /// `data` and `len` must come from one [`Reply`], freed only once.
    pub fn zelk_macros_free(data: *mut u8, len: usize);
}

/// The build-time table interface (`macros/include/zelk/macros/table_abi.h`):
/// typed keys in, the hash state or the reason there is none out. It serves
/// the crate `zelk_build`.
pub mod table {
    /// What the C++ side hands back. `data` is its allocation, to be returned
    /// through [`zelk_table_free`] exactly once.
    #[repr(C)]
    pub struct TableReply {
        pub data: *mut u8,
        pub len: usize,
        pub status: u32,
    }

    /// `data`: key:u64, buckets:u64, (u32, u32) per bucket, slots:u64, u32 per slot.
    pub const STATUS_SOLVED: u32 = 0;
    /// `data`: the indices of the earlier and the later of two equal keys, u64 each.
    pub const STATUS_DUPLICATE: u32 = 1;
    /// `data`: the message, UTF-8; no hash key places every key.
    pub const STATUS_NO_HASH: u32 = 2;
    /// `data`: the entry count, u64; more than a table holds.
    pub const STATUS_TOO_MANY: u32 = 3;
    /// `data`: the panic message, UTF-8.
    pub const STATUS_PANIC: u32 = 4;
    /// Nothing could be allocated; `data` is null.
    pub const STATUS_OUT_OF_MEMORY: u32 = 5;

    /// Key kinds as the request numbers them.
    pub mod kind {
        pub const STRING: u8 = 0;
        pub const BYTE_STRING: u8 = 1;
        pub const CHAR: u8 = 2;
        pub const I8: u8 = 3;
        pub const I16: u8 = 4;
        pub const I32: u8 = 5;
        pub const I64: u8 = 6;
        pub const I128: u8 = 7;
        pub const ISIZE: u8 = 8;
        pub const U8: u8 = 9;
        pub const U16: u8 = 10;
        pub const U32: u8 = 11;
        pub const U64: u8 = 12;
        pub const U128: u8 = 13;
        pub const USIZE: u8 = 14;
        pub const BOOL: u8 = 15;
    }

    extern "C" {
        /// Checks the keys of `request` for duplicates and searches their
        /// hash state. Never unwinds.
        ///
        /// # Safety
        /// `request` must be valid for reads of `request_len` bytes for the
        /// duration of the call.
        pub fn zelk_table_solve(request: *const u8, request_len: usize) -> TableReply;

        /// Frees a reply's data.
        ///
        /// # Safety
        /// `data` and `len` must come from one [`TableReply`], freed only once.
        pub fn zelk_table_free(data: *mut u8, len: usize);
    }
}
