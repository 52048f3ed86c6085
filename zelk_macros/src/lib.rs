//! The four table macros of zelk: `zelk_map!`, `zelk_set!`,
//! `zelk_ordered_map!` and `zelk_ordered_set!`.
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
    expand("zelk_map", input)
}

/// Builds a `zelk::Set` at compile time. Use it through the crate `zelk`
/// with the feature `macros`; `zelk_core::zelk_set!` documents it.
#[proc_macro]
pub fn zelk_set(input: TokenStream) -> TokenStream {
    expand("zelk_set", input)
}

/// Builds a `zelk::OrderedMap` at compile time. Use it through the crate `zelk`
/// with the feature `macros`; `zelk_core::zelk_ordered_map!` documents it.
#[proc_macro]
pub fn zelk_ordered_map(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_map", input)
}

/// Builds a `zelk::OrderedSet` at compile time. Use it through the crate `zelk`
/// with the feature `macros`; `zelk_core::zelk_ordered_set!` documents it.
#[proc_macro]
pub fn zelk_ordered_set(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_set", input)
}
