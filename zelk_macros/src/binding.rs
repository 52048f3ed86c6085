//! The binding: the call's tokens flattened into request records, the C
//! call, and the output rebuilt from the reply records. It names the token
//! types through the crate root's `tokens`, the compiler's `proc_macro` in
//! the macro crate and a stand-in in the test that runs this file outside a
//! macro call (tests/alloc_failure).

use super::tokens::{
    self, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};
use std::fmt::{self, Write as _};

use zelk_sys::{
    delimiter, spacing, suffix, tag, OUT_OF_MEMORY_MESSAGE, STATUS_OK, STATUS_OUT_OF_MEMORY,
    STATUS_PANIC,
};

pub(crate) fn expand(name: &str, hash: u8, input: TokenStream) -> TokenStream {
    let mut flat = Flat::new(input);
    // The reply is freed however the rebuild ends, unwinding included.
    let reply = zelk_sys::expand(name, hash, &flat.records);
    // The request is no longer needed; its memory can serve the rebuild.
    flat.records = Vec::new();
    match reply.status() {
        STATUS_OK => flat.rebuild(reply.bytes()),
        STATUS_PANIC => {
            let message = lossy_text(reply.bytes());
            drop(reply);
            std::panic::panic_any(message)
        }
        STATUS_OUT_OF_MEMORY => out_of_memory(),
        status => panic!("zelk_macros: unknown reply status {status}"),
    }
}

// Memory: every growth of this side goes through `try_reserve`, so that a
// macro input too large for the memory left ends in the panic below, a
// compile error at the call, rather than in an abort of the compiler. What
// the compiler's side allocates for the tokens is its own.

/// The panic for memory that ran out, on either side of the call. Its
/// payload is the message itself: nothing more to allocate for it.
#[cold]
fn out_of_memory() -> ! {
    std::panic::panic_any(OUT_OF_MEMORY_MESSAGE)
}

/// Makes room for `additional` more elements, or panics with a message
/// instead of aborting the compiler when memory runs out.
fn reserve<T>(v: &mut Vec<T>, additional: usize) {
    if v.capacity() - v.len() < additional && v.try_reserve(additional).is_err() {
        out_of_memory();
    }
}

/// `v.push(value)`, growing as `reserve` does.
#[inline(always)]
fn push<T>(v: &mut Vec<T>, value: T) {
    if v.len() == v.capacity() {
        reserve(v, 1);
    }
    v.push(value);
}

/// A text buffer that grows as `reserve` does, for the compiler's tokens
/// to print themselves into.
#[derive(Default)]
struct Text(String);

impl fmt::Write for Text {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        if self.0.capacity() - self.0.len() < s.len() && self.0.try_reserve(s.len()).is_err() {
            out_of_memory();
        }
        self.0.push_str(s);
        Ok(())
    }
}

/// `bytes` as text, with U+FFFD for what is not UTF-8.
fn lossy_text(bytes: &[u8]) -> String {
    let mut text = Text::default();
    for chunk in bytes.utf8_chunks() {
        let _ = text.write_str(chunk.valid());
        if !chunk.invalid().is_empty() {
            let _ = text.write_char(char::REPLACEMENT_CHARACTER);
        }
    }
    text.0
}

/// The input as request records, with every tree and span kept so that the
/// reply can refer to them by number.
struct Flat {
    records: Vec<u8>,
    /// Input trees in preorder; the tree of origin `n` is `trees[n - 1]`,
    /// until the reply takes it back (each at most once).
    trees: Vec<Option<TokenTree>>,
    /// Span ids index this table; id 0 is the call site.
    spans: Vec<Span>,
}

/// Bytes of records a token takes besides its text, as a first guess for
/// the request's size.
const RECORD_GUESS: usize = 16;

impl Flat {
    fn new(input: TokenStream) -> Flat {
        let mut flat = Flat {
            records: Vec::new(),
            trees: Vec::new(),
            spans: Vec::new(),
        };
        // The span count, filled in at the end.
        flat.record(&[0; 4]);
        push(&mut flat.spans, Span::call_site());
        // Identifier and literal text is written here first; one buffer
        // serves every token.
        let mut text = Text::default();
        // An explicit stack instead of recursion: the nesting depth is the
        // user's to choose, and the C side enforces its own bound. A user's
        // debug build runs this loop unoptimised, so each token takes few
        // calls: one record write, one span, one tree.
        let mut stack = Vec::new();
        let streams = flat.stream(input);
        push(&mut stack, streams);
        'streams: while let Some(mut iter) = stack.pop() {
            for tree in iter.by_ref() {
                match &tree {
                    TokenTree::Ident(ident) => {
                        text.0.clear();
                        let _ = write!(text, "{ident}");
                        let text = &text.0;
                        let raw = text.starts_with("r#");
                        let bare = if raw { &text[2..] } else { &text[..] };
                        let span = flat.span(ident.span());
                        flat.leaf(
                            &[
                                tag::IDENT,
                                span[0],
                                span[1],
                                span[2],
                                span[3],
                                u8::from(raw),
                            ],
                            bare,
                        );
                    }
                    TokenTree::Punct(punct) => {
                        let span = flat.span(punct.span());
                        // The compiler's punctuation characters are all ASCII.
                        let joint = if punct.spacing() == Spacing::Joint {
                            spacing::JOINT
                        } else {
                            spacing::ALONE
                        };
                        flat.record(&[
                            tag::PUNCT,
                            span[0],
                            span[1],
                            span[2],
                            span[3],
                            punct.as_char() as u8,
                            joint,
                        ]);
                    }
                    TokenTree::Literal(literal) => {
                        text.0.clear();
                        let _ = write!(text, "{literal}");
                        let span = flat.span(literal.span());
                        flat.leaf(&[tag::LITERAL, span[0], span[1], span[2], span[3]], &text.0);
                    }
                    TokenTree::Group(group) => {
                        let code = match group.delimiter() {
                            Delimiter::Parenthesis => delimiter::PARENTHESIS,
                            Delimiter::Brace => delimiter::BRACE,
                            Delimiter::Bracket => delimiter::BRACKET,
                            Delimiter::None => delimiter::NONE,
                        };
                        reserve(&mut flat.spans, 3);
                        let mut record = [tag::OPEN, code, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0];
                        record[2..6].copy_from_slice(&flat.span(group.span()));
                        record[6..10].copy_from_slice(&flat.span(group.span_open()));
                        record[10..14].copy_from_slice(&flat.span(group.span_close()));
                        flat.record(&record);
                        let inner = flat.stream(group.stream());
                        push(&mut flat.trees, Some(tree));
                        reserve(&mut stack, 2);
                        stack.push(iter);
                        stack.push(inner);
                        continue 'streams;
                    }
                }
                push(&mut flat.trees, Some(tree));
            }
            if !stack.is_empty() {
                flat.record(&[tag::CLOSE]);
            }
        }
        let span_count = u32::try_from(flat.spans.len()).expect("zelk_macros: too many tokens");
        flat.records[..4].copy_from_slice(&span_count.to_le_bytes());
        flat
    }

    /// The trees of `stream`, with room made for them in every table, so
    /// that their records need no reallocation on the way.
    fn stream(&mut self, stream: TokenStream) -> tokens::token_stream::IntoIter {
        let trees = stream.into_iter();
        let n = trees.size_hint().0;
        reserve(&mut self.trees, n);
        reserve(&mut self.spans, n);
        reserve(&mut self.records, n.saturating_mul(RECORD_GUESS));
        trees
    }

    /// The id of `span`, new in the table, as its record bytes. Ids past
    /// `u32::MAX` wrap here; the span count, checked at the end, refuses them.
    fn span(&mut self, span: Span) -> [u8; 4] {
        let id = self.spans.len() as u32;
        push(&mut self.spans, span);
        id.to_le_bytes()
    }

    fn record(&mut self, bytes: &[u8]) {
        reserve(&mut self.records, bytes.len());
        self.records.extend_from_slice(bytes);
    }

    /// A record that ends in a text: its head, the text's length, the text.
    fn leaf(&mut self, head: &[u8], text: &str) {
        let len = u32::try_from(text.len())
            .expect("zelk_macros: token too long")
            .to_le_bytes();
        reserve(&mut self.records, head.len() + 4 + text.len());
        self.records.extend_from_slice(head);
        self.records.extend_from_slice(&len);
        self.records.extend_from_slice(text.as_bytes());
    }

    /// The output stream the reply records describe.
    fn rebuild(&mut self, bytes: &[u8]) -> TokenStream {
        let mut r = Reader { bytes, pos: 0 };
        // Open groups, innermost last; the first is the output itself.
        let mut open: Vec<Level> = Vec::new();
        push(&mut open, Level::new(Delimiter::None, Span::call_site()));
        while !r.at_end() {
            let tree = match r.u8() {
                tag::IDENT => {
                    let span = self.span_of(r.u32());
                    let raw = r.u8() != 0;
                    let text = r.text();
                    TokenTree::Ident(if raw {
                        Ident::new_raw(text, span)
                    } else {
                        Ident::new(text, span)
                    })
                }
                tag::PUNCT => {
                    let span = self.span_of(r.u32());
                    let ch = char::from(r.u8());
                    let joint = match r.u8() {
                        spacing::ALONE => Spacing::Alone,
                        spacing::JOINT => Spacing::Joint,
                        s => panic!("zelk_macros: unknown spacing {s} in reply"),
                    };
                    let mut punct = Punct::new(ch, joint);
                    punct.set_span(span);
                    TokenTree::Punct(punct)
                }
                tag::LITERAL => {
                    let span = self.span_of(r.u32());
                    let text = r.text();
                    let mut literal: Literal = text.parse().unwrap_or_else(|_| {
                        panic!("zelk_macros: the library emitted an invalid literal `{text}`")
                    });
                    literal.set_span(span);
                    TokenTree::Literal(literal)
                }
                tag::INTEGER => {
                    let span = self.span_of(r.u32());
                    let code = r.u8();
                    let value = r.u64();
                    // Built on this side of the bridge, without lexing text.
                    let mut literal = match code {
                        suffix::U32 => Literal::u32_suffixed(
                            u32::try_from(value).expect("zelk_macros: u32 literal out of range"),
                        ),
                        suffix::U64 => Literal::u64_suffixed(value),
                        suffix::USIZE => Literal::usize_suffixed(
                            usize::try_from(value)
                                .expect("zelk_macros: usize literal out of range"),
                        ),
                        s => panic!("zelk_macros: unknown integer suffix {s} in reply"),
                    };
                    literal.set_span(span);
                    TokenTree::Literal(literal)
                }
                tag::TEXT => {
                    // A long run of created tokens: parsed in one call, and
                    // parsed tokens carry the call-site span.
                    let text = r.text();
                    let stream: TokenStream = text.parse().unwrap_or_else(|_| {
                        panic!("zelk_macros: the library emitted tokens that do not parse")
                    });
                    open.last_mut()
                        .expect("the output level")
                        .push_stream(stream);
                    continue;
                }
                tag::OPEN => {
                    let kind = match r.u8() {
                        delimiter::PARENTHESIS => Delimiter::Parenthesis,
                        delimiter::BRACE => Delimiter::Brace,
                        delimiter::BRACKET => Delimiter::Bracket,
                        delimiter::NONE => Delimiter::None,
                        d => panic!("zelk_macros: unknown delimiter {d} in reply"),
                    };
                    let span = self.span_of(r.u32());
                    // A group takes one span; the compiler derives the
                    // delimiters' spans from it.
                    r.u32();
                    r.u32();
                    push(&mut open, Level::new(kind, span));
                    continue;
                }
                tag::CLOSE => {
                    if open.len() == 1 {
                        panic!("zelk_macros: unbalanced group in reply");
                    }
                    let level = open.pop().expect("an open group");
                    let (delimiter, span) = (level.delimiter, level.span);
                    let mut group = Group::new(delimiter, level.finish());
                    group.set_span(span);
                    TokenTree::Group(group)
                }
                tag::REUSE => {
                    let origin = r.u32() as usize;
                    if origin == 0 || origin > self.trees.len() {
                        panic!("zelk_macros: unknown origin {origin} in reply");
                    }
                    // Moved rather than cloned: the reply names each input
                    // tree at most once.
                    match self.trees[origin - 1].take() {
                        Some(tree) => tree,
                        None => panic!("zelk_macros: origin {origin} reused in reply"),
                    }
                }
                tag => panic!("zelk_macros: unknown record {tag} in reply"),
            };
            open.last_mut().expect("the output level").push(tree);
        }
        assert!(open.len() == 1, "zelk_macros: unbalanced group in reply");
        open.pop().expect("the output level").finish()
    }

    fn span_of(&self, id: u32) -> Span {
        *self
            .spans
            .get(id as usize)
            .unwrap_or_else(|| panic!("zelk_macros: unknown span {id} in reply"))
    }
}

/// A group of the output being rebuilt: the trees read into it since the
/// last parsed run, and the streams before them.
struct Level {
    delimiter: Delimiter,
    span: Span,
    trees: Vec<TokenTree>,
    parts: Vec<TokenStream>,
}

impl Level {
    fn new(delimiter: Delimiter, span: Span) -> Level {
        Level {
            delimiter,
            span,
            trees: Vec::new(),
            parts: Vec::new(),
        }
    }

    fn push(&mut self, tree: TokenTree) {
        if self.trees.len() == self.trees.capacity() {
            let grow = self.trees.len().max(4);
            reserve(&mut self.trees, grow);
        }
        self.trees.push(tree);
    }

    fn push_stream(&mut self, stream: TokenStream) {
        self.flush();
        reserve(&mut self.parts, 1);
        self.parts.push(stream);
    }

    fn flush(&mut self) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            reserve(&mut self.parts, 1);
            self.parts.push(trees.into_iter().collect());
        }
    }

    /// The group's stream: one stream handed over as it is, several joined
    /// in one call.
    fn finish(mut self) -> TokenStream {
        if self.parts.is_empty() {
            return self.trees.into_iter().collect();
        }
        self.flush();
        if self.parts.len() == 1 {
            return self.parts.pop().expect("one part");
        }
        self.parts.into_iter().collect()
    }
}

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl Reader<'_> {
    // Small and called per record: inlined even in an unoptimised build.
    #[inline(always)]
    fn at_end(&self) -> bool {
        self.pos == self.bytes.len()
    }

    #[inline(always)]
    fn need(&self, n: usize) {
        if self.bytes.len() - self.pos < n {
            panic!("zelk_macros: truncated reply");
        }
    }

    fn take(&mut self, n: usize) -> &[u8] {
        self.need(n);
        let s = &self.bytes[self.pos..self.pos + n];
        self.pos += n;
        s
    }

    #[inline(always)]
    fn u8(&mut self) -> u8 {
        self.need(1);
        self.pos += 1;
        self.bytes[self.pos - 1]
    }

    #[inline(always)]
    fn u32(&mut self) -> u32 {
        self.need(4);
        let (b, p) = (self.bytes, self.pos);
        self.pos += 4;
        u32::from_le_bytes([b[p], b[p + 1], b[p + 2], b[p + 3]])
    }

    fn u64(&mut self) -> u64 {
        let low = u64::from(self.u32());
        low | (u64::from(self.u32()) << 32)
    }

    fn text(&mut self) -> &str {
        let len = self.u32() as usize;
        std::str::from_utf8(self.take(len)).expect("zelk_macros: reply text is not UTF-8")
    }
}
