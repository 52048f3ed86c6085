//! The four table macros of zelk: `zelk_map!`, `zelk_set!`,
//! `zelk_ordered_map!` and `zelk_ordered_set!`, and the same four for the
//! tables of the fast hash (`fast_zelk_map!` and the rest, which the runtime
//! crate re-exports as `zelk::fast::zelk_map!` and the rest).
//!
//! Each expands, at compile time, to a static minimal perfect-hash table of
//! the runtime crate `zelk`. All parsing, key evaluation, hashing and
//! emission happen in the C++ core, which the crate `zelk_sys` builds and
//! links; this crate only moves tokens across one C call and back.
//! Input trees keep their identity on this side: the reply names them by
//! number, so the user's keys and values come back with their own spans,
//! spacing and delimiters.

// The binding names the compiler's token types as `tokens`; its test
// (tests/alloc_failure) compiles the same source over a stand-in model of
// them, so that it runs outside a macro call.
use proc_macro as tokens;

mod binding;

use binding::expand;
use proc_macro::TokenStream;

/// Builds a `zelk::Map` at compile time. Use it through the crate `zelk`
/// with the feature `macros`; `zelk_core::zelk_map!` documents it.
#[proc_macro]
pub fn zelk_map(input: TokenStream) -> TokenStream {
    expand("zelk_map", zelk_sys::hash::SIP, input)
}

/// Builds a `zelk::Set` at compile time. Use it through the crate `zelk`
/// with the feature `macros`; `zelk_core::zelk_set!` documents it.
#[proc_macro]
pub fn zelk_set(input: TokenStream) -> TokenStream {
    expand("zelk_set", zelk_sys::hash::SIP, input)
}

/// Builds a `zelk::OrderedMap` at compile time. Use it through the crate `zelk`
/// with the feature `macros`; `zelk_core::zelk_ordered_map!` documents it.
#[proc_macro]
pub fn zelk_ordered_map(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_map", zelk_sys::hash::SIP, input)
}

/// Builds a `zelk::OrderedSet` at compile time. Use it through the crate `zelk`
/// with the feature `macros`; `zelk_core::zelk_ordered_set!` documents it.
#[proc_macro]
pub fn zelk_ordered_set(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_set", zelk_sys::hash::SIP, input)
}

/// Builds a `zelk::fast::Map` at compile time. Use it through the runtime
/// crate `zelk` with the feature `macros`, as `zelk::fast::zelk_map!`.
#[proc_macro]
pub fn fast_zelk_map(input: TokenStream) -> TokenStream {
    expand("zelk_map", zelk_sys::hash::FAST, input)
}

/// Builds a `zelk::fast::Set` at compile time. Use it through the runtime
/// crate `zelk` with the feature `macros`, as `zelk::fast::zelk_set!`.
#[proc_macro]
pub fn fast_zelk_set(input: TokenStream) -> TokenStream {
    expand("zelk_set", zelk_sys::hash::FAST, input)
}

/// Builds a `zelk::fast::OrderedMap` at compile time. Use it through the
/// runtime crate `zelk` with the feature `macros`, as
/// `zelk::fast::zelk_ordered_map!`.
#[proc_macro]
pub fn fast_zelk_ordered_map(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_map", zelk_sys::hash::FAST, input)
}

/// Builds a `zelk::fast::OrderedSet` at compile time. Use it through the
/// runtime crate `zelk` with the feature `macros`, as
/// `zelk::fast::zelk_ordered_set!`.
#[proc_macro]
pub fn fast_zelk_ordered_set(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_set", zelk_sys::hash::FAST, input)
}
