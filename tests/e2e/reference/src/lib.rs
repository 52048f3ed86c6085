//! Two reference macros that show what the proc-macro bridge costs by
//! itself, beside which the compile-time benchmark sets `zelk_map!`. Fed a
//! table's expansion, each expands to that same expression.

use proc_macro::{Group, TokenStream, TokenTree};

/// Returns its input unchanged: the cost of handing a stream over and back.
#[proc_macro]
pub fn pass_through(input: TokenStream) -> TokenStream {
    input
}

/// Rebuilds its input tree by tree: every group made anew with its span,
/// every literal's text read. The cost of a macro that visits every token.
#[proc_macro]
pub fn walk(input: TokenStream) -> TokenStream {
    let mut text_bytes = 0;
    let output = rebuild(input, &mut text_bytes);
    std::hint::black_box(text_bytes);
    output
}

/// Walks its input as `walk!` does and expands to nothing: the cost of
/// reading a macro's input, whatever it then makes of it.
#[proc_macro]
pub fn walk_discard(input: TokenStream) -> TokenStream {
    let mut text_bytes = 0;
    drop(rebuild(input, &mut text_bytes));
    std::hint::black_box(text_bytes);
    TokenStream::new()
}

fn rebuild(stream: TokenStream, text_bytes: &mut usize) -> TokenStream {
    stream
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Group(group) => {
                let mut new = Group::new(group.delimiter(), rebuild(group.stream(), text_bytes));
                new.set_span(group.span());
                TokenTree::Group(new)
            }
            TokenTree::Literal(literal) => {
                *text_bytes += literal.to_string().len();
                TokenTree::Literal(literal)
            }
            tree => tree,
        })
        .collect()
}
