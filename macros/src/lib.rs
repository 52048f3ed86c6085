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

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Builds a `zelk::Map`: a read-only hash map whose keys are fixed at
/// compile time.
///
/// Entries are `key => value`, separated by commas. Keys are literals that
/// the macro evaluates: strings, byte strings (also as `[u8]` arrays and
/// `*b"..."`), characters, booleans and integers with a type suffix.
///
/// ```
/// use zelk_macros::zelk_map;
///
/// static PORTS: zelk::Map<&'static str, u16> = zelk_map! {
///     "http" => 80,
///     "https" => 443,
/// };
///
/// assert_eq!(PORTS.get("https"), Some(&443));
/// assert_eq!(PORTS.get("gopher"), None);
/// ```
#[proc_macro]
pub fn zelk_map(input: TokenStream) -> TokenStream {
    expand("zelk_map", input)
}

/// Builds a `zelk::Set`: a read-only hash set whose members are fixed at
/// compile time. Takes keys separated by commas, of the same forms as
/// [`zelk_map!`].
///
/// ```
/// use zelk_macros::zelk_set;
///
/// static VOWELS: zelk::Set<char> = zelk_set! { 'a', 'e', 'i', 'o', 'u' };
///
/// assert!(VOWELS.contains(&'e'));
/// assert!(!VOWELS.contains(&'y'));
/// ```
#[proc_macro]
pub fn zelk_set(input: TokenStream) -> TokenStream {
    expand("zelk_set", input)
}

/// Builds a `zelk::OrderedMap`: like [`zelk_map!`], and iteration follows
/// the order in which the entries are written.
///
/// ```
/// use zelk_macros::zelk_ordered_map;
///
/// static LEVELS: zelk::OrderedMap<&'static str, u8> = zelk_ordered_map! {
///     "debug" => 0,
///     "info" => 1,
///     "warn" => 2,
/// };
///
/// assert_eq!(LEVELS.get("info"), Some(&1));
/// assert_eq!(LEVELS.keys().copied().collect::<Vec<_>>(), ["debug", "info", "warn"]);
/// ```
#[proc_macro]
pub fn zelk_ordered_map(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_map", input)
}

/// Builds a `zelk::OrderedSet`: like [`zelk_set!`], and iteration follows
/// the order in which the keys are written.
///
/// ```
/// use zelk_macros::zelk_ordered_set;
///
/// static PRIMES: zelk::OrderedSet<u32> = zelk_ordered_set! { 7u32, 2u32, 5u32, 3u32 };
///
/// assert!(PRIMES.contains(&5));
/// assert_eq!(PRIMES.iter().copied().collect::<Vec<_>>(), [7, 2, 5, 3]);
/// ```
#[proc_macro]
pub fn zelk_ordered_set(input: TokenStream) -> TokenStream {
    expand("zelk_ordered_set", input)
}

use zelk_sys::{tag, zelk_macros_expand, zelk_macros_free, Reply, STATUS_OUT_OF_MEMORY, STATUS_PANIC, STATUS_TOKENS};

fn expand(name: &str, input: TokenStream) -> TokenStream {
    let flat = Flat::new(input);
    // SAFETY: both buffers are valid for their lengths during the call, and
    // the C side neither keeps nor writes them.
    let reply = unsafe { zelk_macros_expand(name.as_ptr(), name.len(), flat.records.as_ptr(), flat.records.len()) };
    let reply = OwnedReply(reply);
    match reply.0.status {
        STATUS_TOKENS => flat.rebuild(reply.bytes()),
        STATUS_PANIC => {
            let message = String::from_utf8_lossy(reply.bytes()).into_owned();
            drop(reply);
            panic!("{}", message)
        }
        STATUS_OUT_OF_MEMORY => panic!("zelk_macros: out of memory"),
        status => panic!("zelk_macros: unknown reply status {status}"),
    }
}

/// Frees the reply however the rebuild ends, unwinding included.
struct OwnedReply(Reply);

impl OwnedReply {
    fn bytes(&self) -> &[u8] {
        if self.0.data.is_null() {
            &[]
        } else {
            // SAFETY: the C side gave `len` initialised bytes at `data`, which
            // stay untouched until `zelk_macros_free`.
            unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
        }
    }
}

impl Drop for OwnedReply {
    fn drop(&mut self) {
        // SAFETY: `data` came from `zelk_macros_expand` and is freed once.
        unsafe { zelk_macros_free(self.0.data, self.0.len) }
    }
}

/// The input as request records, with every tree and span kept so that the
/// reply can refer to them by number.
struct Flat {
    records: Vec<u8>,
    /// Input trees in preorder; the tree of origin `n` is `trees[n - 1]`.
    trees: Vec<TokenTree>,
    /// Span ids index this table; id 0 is the call site.
    spans: Vec<Span>,
}

impl Flat {
    fn new(input: TokenStream) -> Flat {
        let mut flat = Flat {
            records: vec![0; 4],
            trees: Vec::new(),
            spans: vec![Span::call_site()],
        };
        // An explicit stack instead of recursion: the nesting depth is the
        // user's to choose, and the C side enforces its own bound.
        let mut stack = vec![input.into_iter()];
        while let Some(iter) = stack.last_mut() {
            let Some(tree) = iter.next() else {
                stack.pop();
                if !stack.is_empty() {
                    flat.records.push(tag::CLOSE);
                }
                continue;
            };
            match &tree {
                TokenTree::Ident(ident) => {
                    let text = ident.to_string();
                    let (raw, text) = match text.strip_prefix("r#") {
                        Some(rest) => (1, rest.to_owned()),
                        None => (0, text),
                    };
                    flat.records.push(tag::IDENT);
                    flat.span(ident.span());
                    flat.records.push(raw);
                    flat.text(&text);
                }
                TokenTree::Punct(punct) => {
                    flat.records.push(tag::PUNCT);
                    flat.span(punct.span());
                    // The compiler's punctuation characters are all ASCII.
                    flat.records.push(punct.as_char() as u8);
                    flat.records.push(u8::from(punct.spacing() == Spacing::Joint));
                }
                TokenTree::Literal(literal) => {
                    flat.records.push(tag::LITERAL);
                    flat.span(literal.span());
                    flat.text(&literal.to_string());
                }
                TokenTree::Group(group) => {
                    flat.records.push(tag::OPEN);
                    flat.records.push(match group.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Brace => 1,
                        Delimiter::Bracket => 2,
                        Delimiter::None => 3,
                    });
                    flat.span(group.span());
                    flat.span(group.span_open());
                    flat.span(group.span_close());
                    stack.push(group.stream().into_iter());
                }
            }
            flat.trees.push(tree);
        }
        let span_count = u32::try_from(flat.spans.len()).expect("zelk_macros: too many tokens");
        flat.records[..4].copy_from_slice(&span_count.to_le_bytes());
        flat
    }

    fn span(&mut self, span: Span) {
        let id = u32::try_from(self.spans.len()).expect("zelk_macros: too many tokens");
        self.spans.push(span);
        self.u32(id);
    }

    fn u32(&mut self, v: u32) {
        self.records.extend_from_slice(&v.to_le_bytes());
    }

    fn text(&mut self, s: &str) {
        self.u32(u32::try_from(s.len()).expect("zelk_macros: token too long"));
        self.records.extend_from_slice(s.as_bytes());
    }

    /// The output stream the reply records describe.
    fn rebuild(&self, bytes: &[u8]) -> TokenStream {
        let mut r = Reader { bytes, pos: 0 };
        // Open groups, innermost last, each with the trees read into it so far.
        let mut open: Vec<(Delimiter, Span, Vec<TokenTree>)> = Vec::new();
        let mut top: Vec<TokenTree> = Vec::new();
        while !r.at_end() {
            let tree = match r.u8() {
                tag::IDENT => {
                    let span = self.span_of(r.u32());
                    let raw = r.u8() != 0;
                    let text = r.text();
                    TokenTree::Ident(if raw { Ident::new_raw(text, span) } else { Ident::new(text, span) })
                }
                tag::PUNCT => {
                    let span = self.span_of(r.u32());
                    let ch = char::from(r.u8());
                    let spacing = if r.u8() != 0 { Spacing::Joint } else { Spacing::Alone };
                    let mut punct = Punct::new(ch, spacing);
                    punct.set_span(span);
                    TokenTree::Punct(punct)
                }
                tag::LITERAL => {
                    let span = self.span_of(r.u32());
                    let text = r.text();
                    let mut literal: Literal = text
                        .parse()
                        .unwrap_or_else(|_| panic!("zelk_macros: the library emitted an invalid literal `{text}`"));
                    literal.set_span(span);
                    TokenTree::Literal(literal)
                }
                tag::INTEGER => {
                    let span = self.span_of(r.u32());
                    let suffix = r.u8();
                    let value = r.u64();
                    // Built on this side of the bridge, without lexing text.
                    let mut literal = match suffix {
                        0 => Literal::u32_suffixed(u32::try_from(value).expect("zelk_macros: u32 literal out of range")),
                        1 => Literal::u64_suffixed(value),
                        2 => Literal::usize_suffixed(
                            usize::try_from(value).expect("zelk_macros: usize literal out of range"),
                        ),
                        s => panic!("zelk_macros: unknown integer suffix {s} in reply"),
                    };
                    literal.set_span(span);
                    TokenTree::Literal(literal)
                }
                tag::OPEN => {
                    let delimiter = match r.u8() {
                        0 => Delimiter::Parenthesis,
                        1 => Delimiter::Brace,
                        2 => Delimiter::Bracket,
                        3 => Delimiter::None,
                        d => panic!("zelk_macros: unknown delimiter {d} in reply"),
                    };
                    let span = self.span_of(r.u32());
                    // A group takes one span; the compiler derives the
                    // delimiters' spans from it.
                    r.u32();
                    r.u32();
                    open.push((delimiter, span, Vec::new()));
                    continue;
                }
                tag::CLOSE => {
                    let (delimiter, span, trees) = open.pop().expect("zelk_macros: unbalanced group in reply");
                    let mut group = Group::new(delimiter, trees.into_iter().collect());
                    group.set_span(span);
                    TokenTree::Group(group)
                }
                tag::REUSE => {
                    let origin = r.u32() as usize;
                    origin
                        .checked_sub(1)
                        .and_then(|i| self.trees.get(i))
                        .cloned()
                        .unwrap_or_else(|| panic!("zelk_macros: unknown origin {origin} in reply"))
                }
                tag => panic!("zelk_macros: unknown record {tag} in reply"),
            };
            match open.last_mut() {
                Some((_, _, trees)) => trees.push(tree),
                None => top.push(tree),
            }
        }
        assert!(open.is_empty(), "zelk_macros: unbalanced group in reply");
        top.into_iter().collect()
    }

    fn span_of(&self, id: u32) -> Span {
        *self
            .spans
            .get(id as usize)
            .unwrap_or_else(|| panic!("zelk_macros: unknown span {id} in reply"))
    }
}

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl Reader<'_> {
    fn at_end(&self) -> bool {
        self.pos == self.bytes.len()
    }

    fn take(&mut self, n: usize) -> &[u8] {
        let end = self.pos.checked_add(n).filter(|&end| end <= self.bytes.len());
        let end = end.expect("zelk_macros: truncated reply");
        let s = &self.bytes[self.pos..end];
        self.pos = end;
        s
    }

    fn u8(&mut self) -> u8 {
        self.take(1)[0]
    }

    fn u32(&mut self) -> u32 {
        let b = self.take(4);
        u32::from_le_bytes([b[0], b[1], b[2], b[3]])
    }

    fn u64(&mut self) -> u64 {
        let b = self.take(8);
        u64::from_le_bytes([b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]])
    }

    fn text(&mut self) -> &str {
        let len = self.u32() as usize;
        std::str::from_utf8(self.take(len)).expect("zelk_macros: reply text is not UTF-8")
    }
}
