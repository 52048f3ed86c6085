//! The binding of the macros under allocation failure. The test build's global allocator
//! fails the N-th allocation that the binding makes, and one expansion runs
//! through the binding's own code for every N from 1 to the number of
//! allocations it makes. Every run must end as the run without failure does
//! or in the out-of-memory panic, never in an abort (which would end the
//! test binary). The stand-in compiler's allocations, and the C++ side's
//! (which does not use this allocator), are not failed here; the C++ side
//! has its own injection test.

use std::alloc::{GlobalAlloc, Layout, System};
use std::cell::Cell;
use std::fmt::Write as _;
use std::panic::{self, AssertUnwindSafe};

mod stand_in;

// The binding's own source, over the stand-in tokens. (A #[global_allocator]
// would not see all of the proc-macro crate's own test build, whose standard
// library is linked dynamically with an allocator of its own.)
use stand_in as tokens;
#[path = "../../src/binding.rs"]
mod binding;

use stand_in::{on_compiler_side, Delimiter, Spacing, Span, TokenStream, TokenTree};

thread_local! {
    /// Allocations the binding made on this thread since the run began.
    static COUNT: Cell<u64> = const { Cell::new(0) };
    /// The allocation to fail; 0 while no run is armed.
    static FAIL_AT: Cell<u64> = const { Cell::new(0) };
}

struct FailingAllocator;

impl FailingAllocator {
    /// Counts an allocation of the binding's and tells whether it fails.
    fn fails() -> bool {
        let fail_at = FAIL_AT.try_with(Cell::get).unwrap_or(0);
        if fail_at == 0 || on_compiler_side() {
            return false;
        }
        let n = COUNT.with(|count| {
            count.set(count.get() + 1);
            count.get()
        });
        n == fail_at
    }
}

// SAFETY: every call is passed on to the system allocator unchanged, or
// answered with null, which callers must expect of any allocator.
unsafe impl GlobalAlloc for FailingAllocator {
    unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
        if Self::fails() {
            return std::ptr::null_mut();
        }
        // SAFETY: the caller's guarantees hold for this call too.
        unsafe { System.alloc(layout) }
    }

    unsafe fn alloc_zeroed(&self, layout: Layout) -> *mut u8 {
        if Self::fails() {
            return std::ptr::null_mut();
        }
        // SAFETY: as for alloc.
        unsafe { System.alloc_zeroed(layout) }
    }

    unsafe fn realloc(&self, ptr: *mut u8, layout: Layout, new_size: usize) -> *mut u8 {
        if Self::fails() {
            return std::ptr::null_mut();
        }
        // SAFETY: `ptr` came from System through this allocator.
        unsafe { System.realloc(ptr, layout, new_size) }
    }

    unsafe fn dealloc(&self, ptr: *mut u8, layout: Layout) {
        // SAFETY: as for realloc.
        unsafe { System.dealloc(ptr, layout) }
    }
}

#[global_allocator]
static ALLOCATOR: FailingAllocator = FailingAllocator;

/// The outcome of one expansion: the output's trees with their spans, or
/// the panic message.
type Outcome = Result<String, String>;

/// Expands `input` with the `fail_at`-th allocation of the binding failing
/// (`u64::MAX`: none); returns the outcome and the allocations counted.
/// Counting stops when the binding panics: what the panic itself allocates
/// is the runtime's.
fn run(name: &str, input: &TokenStream, fail_at: u64) -> (Outcome, u64) {
    let input = input.clone();
    COUNT.with(|count| count.set(0));
    FAIL_AT.with(|armed| armed.set(fail_at));
    let result = panic::catch_unwind(AssertUnwindSafe(|| {
        binding::expand(name, zelk_sys::hash::SIP, input)
    }));
    FAIL_AT.with(|armed| armed.set(0));
    let outcome = match result {
        Ok(output) => Ok(dump(&output)),
        Err(payload) => Err(payload
            .downcast_ref::<&str>()
            .map(|s| s.to_string())
            .or_else(|| payload.downcast_ref::<String>().cloned())
            .unwrap_or_else(|| "(a panic that is not a message)".to_owned())),
    };
    (outcome, COUNT.with(Cell::get))
}

/// The trees as text, each with its spans, spacing and delimiters.
fn dump(stream: &TokenStream) -> String {
    let mut out = String::new();
    for tree in stream.trees() {
        match tree {
            TokenTree::Ident(ident) => write!(out, "{ident}@{} ", ident.span().0),
            TokenTree::Punct(punct) => {
                let joint = if punct.spacing() == Spacing::Joint {
                    "j"
                } else {
                    ""
                };
                write!(out, "{}{joint}@{} ", punct.as_char(), punct.span().0)
            }
            TokenTree::Literal(literal) => write!(out, "{literal}@{} ", literal.span().0),
            TokenTree::Group(group) => {
                let (open, close) = match group.delimiter() {
                    Delimiter::Parenthesis => ("(", ")"),
                    Delimiter::Brace => ("{", "}"),
                    Delimiter::Bracket => ("[", "]"),
                    Delimiter::None => ("«", "»"),
                };
                write!(
                    out,
                    "{open}@{}/{}/{} {}{close} ",
                    group.span().0,
                    group.span_open().0,
                    group.span_close().0,
                    dump(&group.stream())
                )
            }
        }
        .expect("writing to a String");
    }
    out
}

/// The input tokens of `text`, every span a new number from 1.
fn input(text: &str) -> TokenStream {
    let mut next = 0;
    stand_in::lex(text, &mut || {
        next += 1;
        Span(next)
    })
    .expect("the input lexes")
}

/// What a case expands to without failure: text the output's dump holds,
/// or the start of the panic message.
enum Expected {
    Tokens(&'static [&'static str]),
    Panic(&'static str),
}

#[test]
fn every_allocation_failure_of_the_binding_ends_in_the_out_of_memory_panic() {
    // Enough entries for created runs long enough to cross as text.
    let mut many = String::new();
    for i in 0..40 {
        write!(many, "{i}u32 => {},", i * 7).unwrap();
    }
    let cases: Vec<(&str, String, Expected)> = vec![
        (
            // Input trees coming back by origin, nested values, a raw
            // identifier and an invisible group as a macro_rules! caller
            // passes one.
            "zelk_map",
            r#""a" => [((1,), (1,))], "bb" => { f(x).g::<Vec<u8>>() }, "c" => |x: u8| x + 1, "d" => r#match, "e" => «3 + 4»"#.to_owned(),
            Expected::Tokens(&["zelk@0 :j@0 :@0 Map@0", "\"bb\"@", "r#match@", "«@"]),
        ),
        (
            "zelk_map",
            many,
            Expected::Tokens(&["disps@0", "39u32@", "273@"]),
        ),
        (
            // A long literal last in a group: the records grow to exactly
            // its end, so that the group's close record grows them again.
            "zelk_map",
            format!("1u8 => (\"{}\"), 2u8 => [[[\"{}\"]]]", "x".repeat(5000), "y".repeat(9000)),
            Expected::Tokens(&["\"xxxxxxxx"]),
        ),
        (
            // Deep nesting: the binding's stack of open groups grows.
            "zelk_map",
            format!("1u8 => {}1{}", "(".repeat(40), ")".repeat(40)),
            Expected::Tokens(&["(@0/0/0 1u8@"]),
        ),
        (
            "zelk_set",
            "-5i8, - -7i8, «9i8»".to_owned(),
            Expected::Tokens(&["Set@0", "9i8@"]),
        ),
        (
            "zelk_ordered_set",
            r"'a', 'b', 'c', 'd', 'e', 'f'".to_owned(),
            Expected::Tokens(&["OrderedSet@0", "'f'@"]),
        ),
        (
            // A user error: compile_error! at the offending key.
            "zelk_ordered_map",
            "1u8 => match x { 0 => 1, _ => 2 }, 2u8 => 3, 1u8 => 4".to_owned(),
            Expected::Tokens(&["compile_error@", "duplicate key"]),
        ),
        (
            // A panic of the C++ side, whose message crosses as bytes.
            "zelk_map",
            "300u8 => 1".to_owned(),
            Expected::Panic("cannot read integer key `300u8` as u8"),
        ),
    ];

    // A panic stops the counting (its own allocations are the runtime's)
    // and prints nothing: thousands of runs end in one.
    let hook = panic::take_hook();
    panic::set_hook(Box::new(|_| FAIL_AT.with(|armed| armed.set(0))));
    let mut failures = Vec::new();
    let mut points = 0;
    let mut references = Vec::new();
    for (name, text, expected) in &cases {
        let tokens = input(text);
        let (reference, total) = run(name, &tokens, u64::MAX);
        points += total;
        for n in 1..=total {
            let (outcome, _) = run(name, &tokens, n);
            match &outcome {
                Err(message) if message == zelk_sys::OUT_OF_MEMORY_MESSAGE => {}
                other => failures.push(format!(
                    "{name} {{ {text} }}: allocation {n} of {total} failed, and the expansion gave {other:?}"
                )),
            }
        }
        references.push((name, text, expected, reference, total));
    }
    panic::set_hook(hook);

    for (name, text, expected, reference, total) in references {
        assert!(
            total > 0,
            "{name} {{ {text} }}: no allocation counted; {reference:?}"
        );
        match (expected, &reference) {
            (Expected::Tokens(parts), Ok(output)) => {
                for part in *parts {
                    assert!(
                        output.contains(part),
                        "{name} {{ {text} }}: `{part}` missing from {output}"
                    );
                }
            }
            (Expected::Panic(start), Err(message)) => {
                assert!(message.starts_with(start), "{name} {{ {text} }}: {message}");
            }
            _ => panic!("{name} {{ {text} }}: unexpected outcome {reference:?}"),
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
    println!("failure points of the binding: {points}");
}
