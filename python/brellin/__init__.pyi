from os import PathLike
from typing import Any, Literal, Union

_Path = Union[str, PathLike[str]]
_Edition = Union[int, Literal["en", "zh", "bo", "english", "chinese", "tibetan"]]
_Bytes = Union[bytes, bytearray, memoryview]

DONE: int
DONE_WITH_REPLACEMENTS: int
NOTHING_CONVERTED: int

class Error(Exception):
    status: int
    message: str
    def __init__(self, status: int, message: str) -> None: ...

def convert(data: _Bytes, from_: str, to: str, format: str, *, tables: _Path | None = ...,
            stylesheet: _Path | None = ..., edition: _Edition = ...,
            refuse_nothing_converted: bool = ..., keep_tsheg_blanks: bool = ...,
            unicode_font: str | None = ...) -> bytes: ...
def convert_file(source: _Path, target: _Path, from_: str, to: str, format: str, *,
                 tables: _Path | None = ..., stylesheet: _Path | None = ..., edition: _Edition = ...,
                 refuse_nothing_converted: bool = ..., keep_tsheg_blanks: bool = ...,
                 unicode_font: str | None = ...) -> None: ...
def inspect(data: _Bytes) -> dict[str, Any]: ...
def to_unicode(text: str, scheme: str, *, tables: _Path | None = ...) -> str: ...
def from_unicode(text: str, scheme: str, *, tables: _Path | None = ...) -> str: ...
def encodings() -> list[str]: ...
def formats() -> list[str]: ...
def version() -> str: ...
