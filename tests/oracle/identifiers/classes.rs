// rustc's own identifier characters, read through proc_macro::Ident::new,
// which accepts exactly what the compiler's lexer reads as an identifier.
// `classes!()` expands to a string: one line per non-ASCII character that
// can start (S) or continue (C) an identifier, `HEX SC` with each flag 0 or
// 1. host/src/unicode_tables.py writes the lexer's tables from it, and the
// lexer's oracle test checks them against it.
extern crate proc_macro;

use proc_macro::{Ident, Span, TokenStream};
use std::fmt::Write;

fn is_ident(text: &str) -> bool {
    std::panic::catch_unwind(|| Ident::new(text, Span::call_site())).is_ok()
}

#[proc_macro]
pub fn classes(_: TokenStream) -> TokenStream {
    // Every refused character panics inside Ident::new; the messages would
    // flood the output.
    std::panic::set_hook(Box::new(|_| {}));
    let mut out = String::new();
    for c in (0x80..=0x10FFFF).filter_map(char::from_u32) {
        let start = is_ident(&c.to_string());
        // After `_`, with which no character composes under NFC.
        let continues = is_ident(&format!("_{c}"));
        if start || continues {
            writeln!(out, "{:X} {}{}", u32::from(c), u8::from(start), u8::from(continues)).unwrap();
        }
    }
    format!("{out:?}").parse().unwrap()
}
