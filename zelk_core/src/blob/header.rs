//! The header of a blob: its checks, made once in `new`, and the areas it
//! splits the bytes into. The layout is that of `format.md`.

/// `\x89ZLK\r\n\x1a\n`: a byte that is not ASCII, so that a text file is
/// not taken for a blob, and the line endings that a text-mode transfer
/// would change.
const MAGIC: [u8; 8] = *b"\x89ZLK\r\n\x1a\n";
const VERSION: u16 = 2;
const HEADER: usize = 48;
/// The hash field's value for the hash contract of [`crate::Map`].
const HASH_SIP: u8 = 0;
/// The hash field's value for the fast hash of [`crate::fast::Map`].
const HASH_FAST: u8 = 1;

/// A field of the header: its offset and its size in bytes.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) struct Field {
    pub(crate) at: usize,
    pub(crate) size: usize,
}

/// The header's fields, in the order they lie, as `vocabulary.h` of
/// `zelk_sys` names them (a test compares the two).
pub(crate) mod field {
    use super::Field;
    pub(crate) const MAGIC: Field = Field { at: 0, size: 8 };
    pub(crate) const VERSION: Field = Field { at: 8, size: 2 };
    pub(crate) const SHAPE: Field = Field { at: 10, size: 1 };
    pub(crate) const KEY_KIND: Field = Field { at: 11, size: 1 };
    pub(crate) const VALUE_KIND: Field = Field { at: 12, size: 1 };
    pub(crate) const FLAGS: Field = Field { at: 13, size: 1 };
    pub(crate) const POINTER_WIDTH: Field = Field { at: 14, size: 1 };
    pub(crate) const HASH: Field = Field { at: 15, size: 1 };
    pub(crate) const ARRAY_LEN: Field = Field { at: 16, size: 4 };
    pub(crate) const ENTRIES: Field = Field { at: 20, size: 4 };
    pub(crate) const HASH_KEY: Field = Field { at: 24, size: 8 };
    pub(crate) const BUCKETS: Field = Field { at: 32, size: 4 };
    pub(crate) const KEY_BYTES: Field = Field { at: 36, size: 4 };
    pub(crate) const VALUE_BYTES: Field = Field { at: 40, size: 4 };
    pub(crate) const RESERVED: Field = Field { at: 44, size: 4 };
    /// Every field, in order: they tile the header.
    pub(crate) const ALL: [(&str, Field); 15] = [
        ("MAGIC", MAGIC),
        ("VERSION", VERSION),
        ("SHAPE", SHAPE),
        ("KEY_KIND", KEY_KIND),
        ("VALUE_KIND", VALUE_KIND),
        ("FLAGS", FLAGS),
        ("POINTER_WIDTH", POINTER_WIDTH),
        ("HASH", HASH),
        ("ARRAY_LEN", ARRAY_LEN),
        ("ENTRIES", ENTRIES),
        ("HASH_KEY", HASH_KEY),
        ("BUCKETS", BUCKETS),
        ("KEY_BYTES", KEY_BYTES),
        ("VALUE_BYTES", VALUE_BYTES),
        ("RESERVED", RESERVED),
    ];
}

// The fields lie one after another and fill the header.
const _: () = {
    let mut end = 0;
    let mut i = 0;
    while i < field::ALL.len() {
        assert!(field::ALL[i].1.at == end);
        end += field::ALL[i].1.size;
        i += 1;
    }
    assert!(end == HEADER);
};
pub(crate) const SHAPE_MAP: u8 = 0;
pub(crate) const SHAPE_SET: u8 = 1;
pub(crate) const SHAPE_ORDERED_MAP: u8 = 2;
pub(crate) const SHAPE_ORDERED_SET: u8 = 3;
/// Keys per bucket of the hash contract: a table of n entries has
/// n / 5 buckets, rounded up.
const KEYS_PER_BUCKET: u32 = 5;
/// The value kind of a set.
pub(crate) const NO_VALUE: u8 = 255;
/// The key kind of byte strings, which byte-array keys share.
pub(crate) const BYTES: u8 = crate::key_kinds::kind::BYTE_STRING;
const FLAG_BYTE_ARRAYS: u8 = 1;

/// Why [`Map::new`](crate::blob::Map::new) or
/// [`Set::new`](crate::blob::Set::new) refuses bytes: they are not the blob
/// of a table of the static's type. In a `static`, the refusal is a compile
/// error with [`message`](Error::message).
///
/// ```
/// use zelk::blob::{ErrorKind, Map};
///
/// let error = Map::<&str, u32>::try_new(b"not a blob").unwrap_err();
/// assert_eq!(error.kind(), ErrorKind::Magic);
/// assert_eq!(error.to_string(), "zelk::blob: not a zelk blob: wrong magic number");
/// ```
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Error {
    kind: ErrorKind,
    message: &'static str,
    /// N of the blob's `[u8; N]` keys and of the static's, when they differ.
    lengths: Option<(u32, u64)>,
}

/// Room for the longest sentence with both array lengths.
pub(crate) const SENTENCE: usize = 128;

/// What is wrong with refused bytes, as an [`Error`] says it.
///
/// ```
/// use zelk::blob::{ErrorKind, Set};
///
/// let error = Set::<u64>::try_new(b"\x89ZLK").unwrap_err();
/// assert_eq!(error.kind(), ErrorKind::Truncated);
/// ```
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash)]
#[non_exhaustive]
pub enum ErrorKind {
    /// The bytes end before the table does.
    Truncated,
    /// Bytes follow the end of the table.
    TrailingBytes,
    /// The bytes do not start with a blob's magic number.
    Magic,
    /// A blob of a format version that this zelk does not read.
    Version,
    /// A set's blob read as a map's, or a map's as a set's.
    Shape,
    /// Keys of another type than the static's key type.
    KeyKind,
    /// Values of another type than the static's value type.
    ValueKind,
    /// A `usize` or `isize` key or value wider than the target's pointers.
    PointerWidth,
    /// A blob whose keys are placed by another hash than the one this zelk
    /// computes.
    Hash,
    /// A header whose fields contradict each other.
    Malformed,
    /// An entry whose bytes are not a key and a value of the table's types
    /// (text that is not UTF-8, a span outside its area, a `bool` that is
    /// neither 0 nor 1, ...), found by a check of every entry.
    Entry,
    /// A stored key that a lookup does not find at its own slot: the
    /// displacements, the index or the key were changed.
    Misplaced,
}

impl Error {
    pub(crate) const fn new(kind: ErrorKind, message: &'static str) -> Error {
        Error {
            kind,
            message,
            lengths: None,
        }
    }

    /// Keys that are byte arrays of another length than the static's.
    const fn array_length(blob: u32, expected: usize) -> Error {
        Error {
            kind: ErrorKind::KeyKind,
            message: "zelk::blob: the blob's keys are byte arrays of another length than the static's `[u8; N]`",
            lengths: Some((blob, expected as u64)),
        }
    }

    /// The sentence, with both array lengths where the keys' differ,
    /// written into `buf`: in a `const fn`, as `new`'s panic needs it.
    pub(crate) const fn sentence<'b>(&self, buf: &'b mut [u8; SENTENCE]) -> &'b str {
        let Some((blob, expected)) = self.lengths else {
            return self.message;
        };
        let mut len = 0;
        len = put(buf, len, b"zelk::blob: the blob's keys are `[u8; ");
        len = put_number(buf, len, blob as u64);
        len = put(buf, len, b"]`, not the static's `[u8; ");
        len = put_number(buf, len, expected);
        len = put(buf, len, b"]`");
        match core::str::from_utf8(buf.split_at(len).0) {
            Ok(sentence) => sentence,
            Err(_) => self.message,
        }
    }

    /// What is wrong.
    ///
    /// ```
    /// use zelk::blob::{ErrorKind, Map};
    ///
    /// let error = Map::<u8, u8>::try_new(&[]).unwrap_err();
    /// assert_eq!(error.kind(), ErrorKind::Truncated);
    /// ```
    #[must_use]
    pub const fn kind(&self) -> ErrorKind {
        self.kind
    }

    /// The sentence that says what is wrong: the compile error of a
    /// `static` whose bytes are refused. For keys that are byte arrays of
    /// another length, the error's `Display` and the compile error also
    /// give both lengths: "the blob's keys are `[u8; 3]`, not the static's
    /// `[u8; 4]`".
    ///
    /// ```
    /// use zelk::blob::Map;
    ///
    /// let error = Map::<u8, u8>::try_new(&[]).unwrap_err();
    /// assert_eq!(error.message(), "zelk::blob: truncated: the bytes end before the table does");
    /// ```
    #[must_use]
    pub const fn message(&self) -> &'static str {
        self.message
    }
}

/// The message.
///
/// ```
/// let error = zelk::blob::Set::<char>::try_new(&[0; 64]).unwrap_err();
/// assert_eq!(error.to_string(), error.message());
/// ```
impl core::fmt::Display for Error {
    fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
        f.write_str(self.sentence(&mut [0; SENTENCE]))
    }
}

/// `bytes` written into `buf` at `at`; the new length.
const fn put(buf: &mut [u8; SENTENCE], at: usize, bytes: &[u8]) -> usize {
    let mut i = 0;
    while i < bytes.len() {
        buf[at + i] = bytes[i];
        i += 1;
    }
    at + bytes.len()
}

/// `n` in decimal digits written into `buf` at `at`; the new length.
const fn put_number(buf: &mut [u8; SENTENCE], at: usize, n: u64) -> usize {
    let mut digits = [0; 20];
    let (mut count, mut rest) = (0, n);
    loop {
        digits[count] = b'0' + (rest % 10) as u8;
        count += 1;
        rest /= 10;
        if rest == 0 {
            break;
        }
    }
    let mut i = 0;
    while i < count {
        buf[at + i] = digits[count - 1 - i];
        i += 1;
    }
    at + count
}

impl core::error::Error for Error {}

macro_rules! kind_messages {
    ($($kind:ident = $code:literal, $name:literal, $width:literal, $form:ident $(($($types:tt)*))?;)*) => {
        const fn key_message(code: u8, array: bool) -> &'static str {
            if array {
                return "zelk::blob: the blob's keys are byte arrays `[u8; N]`, not of the static's key type";
            }
            match code {
                $($code => concat!("zelk::blob: the blob's keys are `", $name, "`, not of the static's key type"),)*
                _ => "zelk::blob: the blob's keys are of an unknown kind",
            }
        }

        const fn value_message(code: u8) -> &'static str {
            match code {
                $($code => concat!("zelk::blob: the blob's values are `", $name, "`, not of the static's value type"),)*
                _ => "zelk::blob: the blob's values are of an unknown kind",
            }
        }
    };
}

crate::key_kinds::with_key_kinds!(kind_messages);

/// What the static's type expects of a blob.
pub(crate) struct Expected {
    pub(crate) shape: u8,
    pub(crate) key_kind: u8,
    /// N of `[u8; N]` keys.
    pub(crate) key_array: Option<usize>,
    pub(crate) value_kind: u8,
    /// The bytes of a record: the key's part and the value's.
    pub(crate) record: usize,
    /// Whether an index area leads from each slot to its entry: the
    /// ordered shapes, whose records follow the order of adding.
    pub(crate) indexed: bool,
}

/// A checked header: the hash state and where each area of the bytes lies
/// (offsets into them, so that the bytes may be owned by the table).
#[derive(Clone, Copy, Debug)]
pub(crate) struct Layout {
    pub(crate) key: u64,
    /// The keys are placed by the fast hash, not the SipHash contract.
    pub(crate) fast: bool,
    pub(crate) len: u32,
    pub(crate) buckets: u32,
    pub(crate) disps: usize,
    /// The index area of the ordered shapes; that of no bytes for the others.
    pub(crate) index: usize,
    pub(crate) records: usize,
    pub(crate) key_bytes: (usize, usize),
    pub(crate) value_bytes: (usize, usize),
}

impl Layout {
    /// The layout of the empty table over no bytes.
    pub(crate) const EMPTY: Layout = Layout {
        key: 0,
        fast: false,
        len: 0,
        buckets: 0,
        disps: 0,
        index: 0,
        records: 0,
        key_bytes: (0, 0),
        value_bytes: (0, 0),
    };
}

const fn u16_at(b: &[u8], at: usize) -> u16 {
    u16::from_le_bytes([b[at], b[at + 1]])
}

pub(crate) const fn u32_at(b: &[u8], at: usize) -> u32 {
    u32::from_le_bytes([b[at], b[at + 1], b[at + 2], b[at + 3]])
}

const fn u64_at(b: &[u8], at: usize) -> u64 {
    (u32_at(b, at) as u64) | ((u32_at(b, at + 4) as u64) << 32)
}

pub(crate) const TRUNCATED: Error = Error::new(
    ErrorKind::Truncated,
    "zelk::blob: truncated: the bytes end before the table does",
);

/// The refusal of a blob of shape `found` where `expected` was asked for.
const fn shape_message(found: u8, expected: u8) -> &'static str {
    match (found, expected) {
        (SHAPE_MAP, SHAPE_SET) => "zelk::blob: the blob is a map's, not a set's",
        (SHAPE_MAP, SHAPE_ORDERED_MAP) => "zelk::blob: the blob is a map's, not an ordered map's",
        (SHAPE_MAP, SHAPE_ORDERED_SET) => "zelk::blob: the blob is a map's, not an ordered set's",
        (SHAPE_SET, SHAPE_MAP) => "zelk::blob: the blob is a set's, not a map's",
        (SHAPE_SET, SHAPE_ORDERED_MAP) => "zelk::blob: the blob is a set's, not an ordered map's",
        (SHAPE_SET, SHAPE_ORDERED_SET) => "zelk::blob: the blob is a set's, not an ordered set's",
        (SHAPE_ORDERED_MAP, SHAPE_MAP) => "zelk::blob: the blob is an ordered map's, not a map's",
        (SHAPE_ORDERED_MAP, SHAPE_SET) => "zelk::blob: the blob is an ordered map's, not a set's",
        (SHAPE_ORDERED_MAP, SHAPE_ORDERED_SET) => {
            "zelk::blob: the blob is an ordered map's, not an ordered set's"
        }
        (SHAPE_ORDERED_SET, SHAPE_MAP) => "zelk::blob: the blob is an ordered set's, not a map's",
        (SHAPE_ORDERED_SET, SHAPE_SET) => "zelk::blob: the blob is an ordered set's, not a set's",
        (SHAPE_ORDERED_SET, SHAPE_ORDERED_MAP) => {
            "zelk::blob: the blob is an ordered set's, not an ordered map's"
        }
        _ => "zelk::blob: the blob is of an unknown shape",
    }
}

/// Checks the header of `bytes` against what the static's type expects,
/// and the sizes of the areas against the length of the bytes. A constant
/// number of steps, whatever the size of the table: rustc evaluates it in
/// every build of the crate that holds the static.
#[allow(clippy::cast_possible_truncation)]
pub(crate) const fn parse(bytes: &[u8], expected: &Expected) -> Result<Layout, Error> {
    // Bytes that differ from the magic number are another file, however
    // short; a prefix of it is a blob cut short.
    let mut i = 0;
    while i < MAGIC.len() && i < bytes.len() {
        if bytes[field::MAGIC.at + i] != MAGIC[i] {
            return Err(Error::new(
                ErrorKind::Magic,
                "zelk::blob: not a zelk blob: wrong magic number",
            ));
        }
        i += 1;
    }
    if bytes.len() < field::VERSION.at + field::VERSION.size {
        return Err(TRUNCATED);
    }
    if u16_at(bytes, field::VERSION.at) != VERSION {
        return Err(Error::new(
            ErrorKind::Version,
            "zelk::blob: the blob is of another format version than 2, the one this zelk reads: write it with the zelk_build of zelk's release",
        ));
    }
    if bytes.len() < HEADER {
        return Err(TRUNCATED);
    }
    let (shape, key_kind, value_kind, flags) = (
        bytes[field::SHAPE.at],
        bytes[field::KEY_KIND.at],
        bytes[field::VALUE_KIND.at],
        bytes[field::FLAGS.at],
    );
    if shape != expected.shape {
        return Err(Error::new(
            ErrorKind::Shape,
            shape_message(shape, expected.shape),
        ));
    }
    if flags & !FLAG_BYTE_ARRAYS != 0 || u32_at(bytes, field::RESERVED.at) != 0 {
        return Err(Error::new(
            ErrorKind::Malformed,
            "zelk::blob: a damaged header: reserved bytes are not zero",
        ));
    }
    let fast = bytes[field::HASH.at] == HASH_FAST;
    if bytes[field::HASH.at] != HASH_SIP && !fast {
        return Err(Error::new(
            ErrorKind::Hash,
            "zelk::blob: the blob's keys are placed by a hash that this zelk does not compute: write it with the zelk_build of zelk's release",
        ));
    }
    let array = flags & FLAG_BYTE_ARRAYS != 0;
    let array_len = u32_at(bytes, field::ARRAY_LEN.at);
    if (array && key_kind != BYTES) || (!array && array_len != 0) {
        return Err(Error::new(
            ErrorKind::Malformed,
            "zelk::blob: a damaged header: an array length for keys that are not byte arrays",
        ));
    }
    if key_kind != expected.key_kind || array != expected.key_array.is_some() {
        return Err(Error::new(ErrorKind::KeyKind, key_message(key_kind, array)));
    }
    if let Some(n) = expected.key_array {
        if n as u64 != array_len as u64 {
            return Err(Error::array_length(array_len, n));
        }
    }
    if value_kind != expected.value_kind {
        return Err(Error::new(ErrorKind::ValueKind, value_message(value_kind)));
    }
    let pointer_width = bytes[field::POINTER_WIDTH.at];
    if !matches!(pointer_width, 0 | 32 | 64) {
        return Err(Error::new(
            ErrorKind::Malformed,
            "zelk::blob: a damaged header: a pointer width other than 0, 32 or 64",
        ));
    }
    if pointer_width as u32 > usize::BITS {
        return Err(Error::new(
            ErrorKind::PointerWidth,
            "zelk::blob: a `usize` or `isize` key or value of the blob does not fit this target's pointer width",
        ));
    }

    let len = u32_at(bytes, field::ENTRIES.at);
    let key = u64_at(bytes, field::HASH_KEY.at);
    let buckets = u32_at(bytes, field::BUCKETS.at);
    let key_len = u32_at(bytes, field::KEY_BYTES.at);
    let value_len = u32_at(bytes, field::VALUE_BYTES.at);
    // The bucket count is the hash's for the entries: this also bounds the
    // entries by the bytes, 8 of displacements per 5 entries, so that a
    // header cannot claim more entries than its bytes hold, even of
    // records of no bytes.
    if buckets != len.div_ceil(KEYS_PER_BUCKET) {
        return Err(Error::new(
            ErrorKind::Malformed,
            "zelk::blob: a damaged header: the bucket count is not the hash's for its number of entries",
        ));
    }
    // The end of the table, in u64 so that no field's value can overflow it.
    let disps_len = buckets as u64 * 8;
    let index_len = if expected.indexed { len as u64 * 4 } else { 0 };
    let Some(records_len) = (len as u64).checked_mul(expected.record as u64) else {
        return Err(TRUNCATED);
    };
    let Some(end) = (HEADER as u64 + disps_len + index_len).checked_add(records_len) else {
        return Err(TRUNCATED);
    };
    let Some(end) = end.checked_add(key_len as u64 + value_len as u64) else {
        return Err(TRUNCATED);
    };
    if end > bytes.len() as u64 {
        return Err(TRUNCATED);
    }
    if end < bytes.len() as u64 {
        return Err(Error::new(
            ErrorKind::TrailingBytes,
            "zelk::blob: bytes after the end of the table: not a blob as zelk_build writes it",
        ));
    }
    // Every offset fits the bytes' length, a usize, from here on.
    let index = HEADER + disps_len as usize;
    let records = index + index_len as usize;
    let key_start = records + records_len as usize;
    let value_start = key_start + key_len as usize;
    Ok(Layout {
        key,
        fast,
        len,
        buckets,
        disps: HEADER,
        index,
        records,
        key_bytes: (key_start, value_start),
        value_bytes: (value_start, bytes.len()),
    })
}

#[cfg(test)]
mod tests {
    use super::{
        field, HASH_FAST, HASH_SIP, HEADER, MAGIC, NO_VALUE, SHAPE_MAP, SHAPE_SET, VERSION,
    };
    use zelk_sys::table::{self, blob_header};

    /// The header's layout is the one the C++ writer follows.
    #[test]
    fn the_fields_are_those_of_zelk_sys() {
        let theirs = [
            (blob_header::AT_MAGIC, blob_header::SIZE_MAGIC),
            (blob_header::AT_VERSION, blob_header::SIZE_VERSION),
            (blob_header::AT_SHAPE, blob_header::SIZE_SHAPE),
            (blob_header::AT_KEY_KIND, blob_header::SIZE_KEY_KIND),
            (blob_header::AT_VALUE_KIND, blob_header::SIZE_VALUE_KIND),
            (blob_header::AT_FLAGS, blob_header::SIZE_FLAGS),
            (
                blob_header::AT_POINTER_WIDTH,
                blob_header::SIZE_POINTER_WIDTH,
            ),
            (blob_header::AT_HASH, blob_header::SIZE_HASH),
            (blob_header::AT_ARRAY_LEN, blob_header::SIZE_ARRAY_LEN),
            (blob_header::AT_ENTRIES, blob_header::SIZE_ENTRIES),
            (blob_header::AT_HASH_KEY, blob_header::SIZE_HASH_KEY),
            (blob_header::AT_BUCKETS, blob_header::SIZE_BUCKETS),
            (blob_header::AT_KEY_BYTES, blob_header::SIZE_KEY_BYTES),
            (blob_header::AT_VALUE_BYTES, blob_header::SIZE_VALUE_BYTES),
            (blob_header::AT_RESERVED, blob_header::SIZE_RESERVED),
        ];
        for ((name, ours), (at, size)) in field::ALL.iter().zip(theirs) {
            assert_eq!((ours.at, ours.size), (at as usize, size as usize), "{name}");
        }
        assert_eq!(u64::from_le_bytes(MAGIC), table::BLOB_MAGIC);
        assert_eq!(u32::from(VERSION), table::BLOB_VERSION);
        assert_eq!(HEADER, table::BLOB_HEADER_SIZE as usize);
        assert_eq!(NO_VALUE, table::BLOB_NO_VALUE);
        assert_eq!(HASH_SIP, blob_header::HASH_SIP);
        assert_eq!(HASH_FAST, blob_header::HASH_FAST);
        assert_eq!(super::FLAG_BYTE_ARRAYS, blob_header::FLAG_BYTE_ARRAYS);
        assert_eq!(
            (u32::from(SHAPE_MAP), u32::from(SHAPE_SET)),
            (table::SHAPE_MAP, table::SHAPE_SET)
        );
    }
}
