//! The header of a blob: its checks, made once in `new`, and the areas it
//! splits the bytes into. The layout is that of `format.md`.

/// `\x89ZLK\r\n\x1a\n`: a byte that is not ASCII, so that a text file is
/// not taken for a blob, and the line endings that a text-mode transfer
/// would change.
const MAGIC: [u8; 8] = *b"\x89ZLK\r\n\x1a\n";
const VERSION: u16 = 1;
const HEADER: usize = 48;
pub(crate) const SHAPE_MAP: u8 = 0;
pub(crate) const SHAPE_SET: u8 = 1;
/// The value kind of a set.
pub(crate) const NO_VALUE: u8 = 255;
/// The key kind of byte strings, which byte-array keys share.
pub(crate) const BYTES: u8 = super::key_kinds::kind::BYTE_STRING;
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
}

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
    /// A header whose fields contradict each other.
    Malformed,
}

impl Error {
    const fn new(kind: ErrorKind, message: &'static str) -> Error {
        Error { kind, message }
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
    /// `static` whose bytes are refused.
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
        f.write_str(self.message)
    }
}

impl core::error::Error for Error {}

macro_rules! kind_messages {
    ($($kind:ident = $code:literal, $name:literal, $width:literal;)*) => {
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

super::key_kinds::with_key_kinds!(kind_messages);

/// What the static's type expects of a blob.
pub(crate) struct Expected {
    pub(crate) shape: u8,
    pub(crate) key_kind: u8,
    /// N of `[u8; N]` keys.
    pub(crate) key_array: Option<usize>,
    pub(crate) value_kind: u8,
    /// The bytes of a record: the key's part and the value's.
    pub(crate) record: usize,
}

/// A checked blob, split into its areas.
#[derive(Clone, Copy, Debug)]
pub(crate) struct Layout {
    pub(crate) key: u64,
    pub(crate) len: u32,
    pub(crate) buckets: u32,
    pub(crate) disps: &'static [u8],
    pub(crate) records: &'static [u8],
    pub(crate) key_bytes: &'static [u8],
    pub(crate) value_bytes: &'static [u8],
}

impl Layout {
    pub(crate) const EMPTY: Layout = Layout {
        key: 0,
        len: 0,
        buckets: 0,
        disps: &[],
        records: &[],
        key_bytes: &[],
        value_bytes: &[],
    };
}

const fn u16_at(b: &[u8], at: usize) -> u16 {
    u16::from_le_bytes([b[at], b[at + 1]])
}

const fn u32_at(b: &[u8], at: usize) -> u32 {
    u32::from_le_bytes([b[at], b[at + 1], b[at + 2], b[at + 3]])
}

const fn u64_at(b: &[u8], at: usize) -> u64 {
    (u32_at(b, at) as u64) | ((u32_at(b, at + 4) as u64) << 32)
}

const TRUNCATED: Error = Error::new(
    ErrorKind::Truncated,
    "zelk::blob: truncated: the bytes end before the table does",
);

/// Checks the header of `bytes` against what the static's type expects,
/// and the sizes of the areas against the length of the bytes. A constant
/// number of steps, whatever the size of the table: rustc evaluates it in
/// every build of the crate that holds the static.
#[allow(clippy::cast_possible_truncation)]
pub(crate) const fn parse(bytes: &'static [u8], expected: &Expected) -> Result<Layout, Error> {
    // Bytes that differ from the magic number are another file, however
    // short; a prefix of it is a blob cut short.
    let mut i = 0;
    while i < MAGIC.len() && i < bytes.len() {
        if bytes[i] != MAGIC[i] {
            return Err(Error::new(
                ErrorKind::Magic,
                "zelk::blob: not a zelk blob: wrong magic number",
            ));
        }
        i += 1;
    }
    if bytes.len() < MAGIC.len() + 2 {
        return Err(TRUNCATED);
    }
    if u16_at(bytes, 8) != VERSION {
        return Err(Error::new(
            ErrorKind::Version,
            "zelk::blob: the blob is of another format version than 1, the one this zelk reads: write it with the zelk_build of zelk's release",
        ));
    }
    if bytes.len() < HEADER {
        return Err(TRUNCATED);
    }
    let (shape, key_kind, value_kind, flags) = (bytes[10], bytes[11], bytes[12], bytes[13]);
    if shape != expected.shape {
        return Err(Error::new(
            ErrorKind::Shape,
            if shape == SHAPE_SET {
                "zelk::blob: the blob is a set's, not a map's"
            } else if shape == SHAPE_MAP {
                "zelk::blob: the blob is a map's, not a set's"
            } else {
                "zelk::blob: the blob is of an unknown shape"
            },
        ));
    }
    if flags & !FLAG_BYTE_ARRAYS != 0 || bytes[15] != 0 || u32_at(bytes, 44) != 0 {
        return Err(Error::new(
            ErrorKind::Malformed,
            "zelk::blob: a damaged header: reserved bytes are not zero",
        ));
    }
    let array = flags & FLAG_BYTE_ARRAYS != 0;
    let array_len = u32_at(bytes, 16);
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
            return Err(Error::new(
                ErrorKind::KeyKind,
                "zelk::blob: the blob's keys are byte arrays of another length than the static's `[u8; N]`",
            ));
        }
    }
    if value_kind != expected.value_kind {
        return Err(Error::new(ErrorKind::ValueKind, value_message(value_kind)));
    }
    let pointer_width = bytes[14];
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

    let len = u32_at(bytes, 20);
    let key = u64_at(bytes, 24);
    let buckets = u32_at(bytes, 32);
    let key_len = u32_at(bytes, 36);
    let value_len = u32_at(bytes, 40);
    if (len == 0) != (buckets == 0) {
        return Err(Error::new(
            ErrorKind::Malformed,
            "zelk::blob: a damaged header: entries without buckets or buckets without entries",
        ));
    }
    // The end of the table, in u64 so that no field's value can overflow it.
    let disps_len = buckets as u64 * 8;
    let Some(records_len) = (len as u64).checked_mul(expected.record as u64) else {
        return Err(TRUNCATED);
    };
    let Some(end) = (HEADER as u64 + disps_len).checked_add(records_len) else {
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
    // Every length fits the bytes' length, a usize, from here on.
    let (_, rest) = bytes.split_at(HEADER);
    let (disps, rest) = rest.split_at(disps_len as usize);
    let (records, rest) = rest.split_at(records_len as usize);
    let (key_bytes, value_bytes) = rest.split_at(key_len as usize);
    Ok(Layout {
        key,
        len,
        buckets,
        disps,
        records,
        key_bytes,
        value_bytes,
    })
}
