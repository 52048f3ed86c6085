//! The zelk table macros. The work happens in the C++ library of the same name.

use proc_macro::TokenStream;

fn pending(_input: TokenStream) -> TokenStream {
    panic!("zelk_macros: the C++ binding is not built yet")
}

#[proc_macro]
pub fn zelk_map(input: TokenStream) -> TokenStream {
    pending(input)
}

#[proc_macro]
pub fn zelk_set(input: TokenStream) -> TokenStream {
    pending(input)
}

#[proc_macro]
pub fn zelk_ordered_map(input: TokenStream) -> TokenStream {
    pending(input)
}

#[proc_macro]
pub fn zelk_ordered_set(input: TokenStream) -> TokenStream {
    pending(input)
}
