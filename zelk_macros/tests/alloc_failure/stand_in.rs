//! A stand-in for the compiler's token types, for the tests: the part of
//! `proc_macro`'s interface that the binding uses, with the same names, so
//! that the binding's code runs unchanged outside a macro call.
//!
//! What the compiler's side allocates is not the binding's: every
//! allocation in here is made inside [`compiler_side`], which the tests'
//! allocator leaves alone when it fails the binding's allocations.

use std::cell::Cell;
use std::fmt;
use std::str::FromStr;

thread_local! {
    static COMPILER_SIDE: Cell<u32> = const { Cell::new(0) };
}

/// Runs `f` as the compiler's side of the bridge.
pub fn compiler_side<R>(f: impl FnOnce() -> R) -> R {
    struct Leave;
    impl Drop for Leave {
        fn drop(&mut self) {
            COMPILER_SIDE.with(|depth| depth.set(depth.get() - 1));
        }
    }
    COMPILER_SIDE.with(|depth| depth.set(depth.get() + 1));
    let _leave = Leave;
    f()
}

/// Whether this thread runs the compiler's side now.
pub fn on_compiler_side() -> bool {
    COMPILER_SIDE
        .try_with(|depth| depth.get() > 0)
        .unwrap_or(true)
}

/// A span: a number that the tests give each input token, 0 the call site.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Span(pub u32);

impl Span {
    pub fn call_site() -> Span {
        Span(0)
    }
}

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Delimiter {
    Parenthesis,
    Brace,
    Bracket,
    None,
}

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Spacing {
    Alone,
    Joint,
}

#[derive(Clone, Debug)]
pub struct Ident {
    text: String,
    raw: bool,
    span: Span,
}

impl Ident {
    pub fn new(text: &str, span: Span) -> Ident {
        compiler_side(|| Ident {
            text: text.to_owned(),
            raw: false,
            span,
        })
    }

    pub fn new_raw(text: &str, span: Span) -> Ident {
        compiler_side(|| Ident {
            text: text.to_owned(),
            raw: true,
            span,
        })
    }

    pub fn span(&self) -> Span {
        self.span
    }
}

/// As the compiler prints an identifier: raw ones with `r#`.
impl fmt::Display for Ident {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if self.raw {
            f.write_str("r#")?;
        }
        f.write_str(&self.text)
    }
}

#[derive(Clone, Debug)]
pub struct Punct {
    ch: char,
    spacing: Spacing,
    span: Span,
}

impl Punct {
    pub fn new(ch: char, spacing: Spacing) -> Punct {
        Punct {
            ch,
            spacing,
            span: Span::call_site(),
        }
    }

    pub fn as_char(&self) -> char {
        self.ch
    }

    pub fn spacing(&self) -> Spacing {
        self.spacing
    }

    pub fn span(&self) -> Span {
        self.span
    }

    pub fn set_span(&mut self, span: Span) {
        self.span = span;
    }
}

#[derive(Clone, Debug)]
pub struct Literal {
    text: String,
    span: Span,
}

impl Literal {
    fn of(text: String) -> Literal {
        Literal {
            text,
            span: Span::call_site(),
        }
    }

    pub fn u32_suffixed(n: u32) -> Literal {
        compiler_side(|| Literal::of(format!("{n}u32")))
    }

    pub fn u64_suffixed(n: u64) -> Literal {
        compiler_side(|| Literal::of(format!("{n}u64")))
    }

    pub fn usize_suffixed(n: usize) -> Literal {
        compiler_side(|| Literal::of(format!("{n}usize")))
    }

    pub fn span(&self) -> Span {
        self.span
    }

    pub fn set_span(&mut self, span: Span) {
        self.span = span;
    }
}

impl fmt::Display for Literal {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.text)
    }
}

#[derive(Debug)]
pub struct LexError;

/// The whole text as one literal, as the compiler would take a literal's
/// source text (unchecked here: the core writes only valid ones).
impl FromStr for Literal {
    type Err = LexError;
    fn from_str(text: &str) -> Result<Literal, LexError> {
        compiler_side(|| Ok(Literal::of(text.to_owned())))
    }
}

#[derive(Clone, Debug)]
pub struct Group {
    delimiter: Delimiter,
    stream: TokenStream,
    span: Span,
    open: Span,
    close: Span,
}

impl Group {
    pub fn new(delimiter: Delimiter, stream: TokenStream) -> Group {
        let span = Span::call_site();
        Group {
            delimiter,
            stream,
            span,
            open: span,
            close: span,
        }
    }

    /// A group of the tests' input, with its three spans.
    pub fn with_spans(delimiter: Delimiter, stream: TokenStream, spans: [Span; 3]) -> Group {
        let [span, open, close] = spans;
        Group {
            delimiter,
            stream,
            span,
            open,
            close,
        }
    }

    pub fn delimiter(&self) -> Delimiter {
        self.delimiter
    }

    /// A copy of the contents, as the compiler hands out a new handle.
    pub fn stream(&self) -> TokenStream {
        compiler_side(|| self.stream.clone())
    }

    pub fn span(&self) -> Span {
        self.span
    }

    pub fn span_open(&self) -> Span {
        self.open
    }

    pub fn span_close(&self) -> Span {
        self.close
    }

    /// As the compiler does, the delimiters' spans follow the group's.
    pub fn set_span(&mut self, span: Span) {
        self.span = span;
        self.open = span;
        self.close = span;
    }
}

#[derive(Clone, Debug)]
pub enum TokenTree {
    Group(Group),
    Ident(Ident),
    Punct(Punct),
    Literal(Literal),
}

#[derive(Clone, Debug, Default)]
pub struct TokenStream(Vec<TokenTree>);

pub mod token_stream {
    /// The trees of a stream, by value.
    pub struct IntoIter(pub(super) std::vec::IntoIter<super::TokenTree>);

    impl Iterator for IntoIter {
        type Item = super::TokenTree;
        fn next(&mut self) -> Option<super::TokenTree> {
            self.0.next()
        }
        fn size_hint(&self) -> (usize, Option<usize>) {
            self.0.size_hint()
        }
    }
}

impl TokenStream {
    pub fn trees(&self) -> &[TokenTree] {
        &self.0
    }
}

impl IntoIterator for TokenStream {
    type Item = TokenTree;
    type IntoIter = token_stream::IntoIter;
    fn into_iter(self) -> token_stream::IntoIter {
        token_stream::IntoIter(self.0.into_iter())
    }
}

impl FromIterator<TokenTree> for TokenStream {
    fn from_iter<I: IntoIterator<Item = TokenTree>>(trees: I) -> TokenStream {
        compiler_side(|| TokenStream(trees.into_iter().collect()))
    }
}

impl FromIterator<TokenStream> for TokenStream {
    fn from_iter<I: IntoIterator<Item = TokenStream>>(streams: I) -> TokenStream {
        compiler_side(|| TokenStream(streams.into_iter().flat_map(|s| s.0).collect()))
    }
}

/// The tokens of `text`, all at the call site: what the compiler makes of
/// the created runs the core sends as text.
impl FromStr for TokenStream {
    type Err = LexError;
    fn from_str(text: &str) -> Result<TokenStream, LexError> {
        compiler_side(|| lex(text, &mut || Span::call_site()))
    }
}

const PUNCT: &str = "=<>!~+-*/%^&|@.,;:#$?";

/// Lexes plain identifiers (`r#` for raw ones), numbers with their
/// suffixes, strings and characters without escapes, byte strings,
/// punctuation and groups; `«..»` is an invisible group. Each token's
/// spans come from `span`, a group's in the order whole, open, close.
pub fn lex(text: &str, span: &mut dyn FnMut() -> Span) -> Result<TokenStream, LexError> {
    let chars: Vec<char> = text.chars().collect();
    let mut open: Vec<(Delimiter, [Span; 2], Vec<TokenTree>)> = Vec::new();
    let mut out: Vec<TokenTree> = Vec::new();
    let mut i = 0;
    let word = |c: char| c.is_alphanumeric() || c == '_';
    while i < chars.len() {
        let c = chars[i];
        let start = i;
        i += 1;
        let tree = if c.is_whitespace() {
            continue;
        } else if let Some(k) = "({[«".chars().position(|o| o == c) {
            let delimiter = [
                Delimiter::Parenthesis,
                Delimiter::Brace,
                Delimiter::Bracket,
                Delimiter::None,
            ][k];
            let spans = [span(), span()];
            open.push((delimiter, spans, std::mem::take(&mut out)));
            continue;
        } else if ")}]»".contains(c) {
            let (delimiter, [whole, left], outer) = open.pop().ok_or(LexError)?;
            let closer = [')', '}', ']', '»'][delimiter as usize];
            if closer != c {
                return Err(LexError);
            }
            let inner = std::mem::replace(&mut out, outer);
            TokenTree::Group(Group::with_spans(
                delimiter,
                TokenStream(inner),
                [whole, left, span()],
            ))
        } else if c == '"' || c == '\'' || (c == 'b' && chars.get(i) == Some(&'"')) {
            let quote = if c == 'b' { chars[i] } else { c };
            if c == 'b' {
                i += 1;
            }
            while i < chars.len() && chars[i] != quote {
                i += 1;
            }
            i += 1;
            while i < chars.len() && word(chars[i]) {
                i += 1;
            }
            let text: String = chars[start..i.min(chars.len())].iter().collect();
            TokenTree::Literal(Literal { text, span: span() })
        } else if word(c) {
            let raw = c == 'r' && chars.get(i) == Some(&'#');
            if raw {
                i += 1;
            }
            let begin = i - usize::from(!raw);
            while i < chars.len() && word(chars[i]) {
                i += 1;
            }
            let text: String = chars[begin..i].iter().collect();
            if c.is_ascii_digit() {
                TokenTree::Literal(Literal { text, span: span() })
            } else {
                TokenTree::Ident(Ident {
                    text,
                    raw,
                    span: span(),
                })
            }
        } else if PUNCT.contains(c) {
            let joint = chars.get(i).is_some_and(|&next| PUNCT.contains(next));
            TokenTree::Punct(Punct {
                ch: c,
                spacing: if joint {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                },
                span: span(),
            })
        } else {
            return Err(LexError);
        };
        out.push(tree);
    }
    if open.is_empty() {
        Ok(TokenStream(out))
    } else {
        Err(LexError)
    }
}
