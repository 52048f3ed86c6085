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
    /// Reply only: a run of created tokens as Rust source text, all at the
    /// call site.
    pub const TEXT: u8 = 7;
}

extern "C" {
    /// Expands one call of the macro `name` over the request records.
    /// Never unwinds.
    ///
    /// # Safety
    /// `name` and `request` must be valid for reads of their lengths for the
    /// duration of the call.
    pub fn zelk_macros_expand(name: *const u8, name_len: usize, request: *const u8, request_len: usize) -> Reply;

    /// Frees a reply's data.
    ///
    /// # Safety
    /// `data` and `len` must come from one [`Reply`], freed only once.
    pub fn zelk_macros_free(data: *mut u8, len: usize);
}
